#pragma once

#include "api/envelope.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::server {

struct Options;

/// One question to the operator's OpenAI-compatible chat-completions
/// endpoint (`--ai-base-url`, `--ai-model`, `--ai-key`), on the executor of
/// the client's connection: no thread of its own, however long the answer.
///
/// For the assistant's stream: `start` connects and asks with stream=true;
/// an error before the answer begins comes back as an envelope for the
/// client. `stream` then hands each piece of text to `sink` as it arrives,
/// until the answer ends, the upstream fails, the time limit passes or
/// `cancel` is called (the client went away, the server stops). `cancel`
/// closes the upstream connection, so the model server stops too.
class AssistantRelay {
public:
    using Sink = std::function<boost::asio::awaitable<bool>(const QString& piece)>;

    AssistantRelay(const Options& options, boost::asio::any_io_executor executor);
    ~AssistantRelay();

    boost::asio::awaitable<std::optional<api::Envelope>> start(const QString& question);
    /// Returns true when the answer ended as the model ended it.
    boost::asio::awaitable<bool> stream(Sink sink);
    /// The one-shot command suggestion: the envelope of /ai/command.
    boost::asio::awaitable<api::Envelope> command(const QString& request);
    void cancel();
    bool cancelled() const;

private:
    struct Upstream;
    std::unique_ptr<Upstream> m_upstream;
};

} // namespace orvane::server
