#pragma once

#include "api/assistant.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace orvane::platform {
class HttpCall;
class HttpClient;
} // namespace orvane::platform

namespace orvane::core {

/// One answer of the assistant as it streams in. It ends exactly once with
/// `finished` and deletes itself afterwards; hold it in a `QPointer`.
class AssistantAnswer : public QObject {
    Q_OBJECT
public:
    enum class End {
        /// The server closed the stream after the answer.
        Complete,
        /// `stop` was called.
        Stopped,
        /// No connection, a refusal (its message in `reason`), a stream cut
        /// off by the connection, or an answer that is not an event stream.
        Failed,
    };
    Q_ENUM(End)

    /// Stops the answer: the connection closes (so the server stops asking
    /// the model) and `finished` follows at once with `Stopped`.
    void stop();
    bool running() const { return !m_ended; }

signals:
    /// Emitted for each piece of the answer, in order, as it arrives.
    void text(const QString& piece);
    /// Emitted once at the end; `reason` says why it failed.
    void finished(orvane::core::AssistantAnswer::End end, const QString& reason);

private:
    friend class AssistantClient;
    explicit AssistantAnswer(QObject* parent) : QObject(parent) {}
    void end(End how, const QString& reason);

    QPointer<platform::HttpCall> m_call;
    api::SseEventReader m_reader;
    QByteArray m_head;
    bool m_ended = false;
    bool m_sawText = false;
};

/// The assistant's streaming chat: POST /ai with the question, read as a
/// server-sent-event stream as it arrives. The stream ends when the server
/// closes it or the connection fails, and is never sent again by itself;
/// comment lines are skipped. The request carries no token.
class AssistantClient : public QObject {
    Q_OBJECT
public:
    explicit AssistantClient(QObject* parent = nullptr);
    ~AssistantClient() override;

    /// The service's base address (paths are appended to it); unset, the
    /// cloud client's address.
    void setBaseUrl(const QUrl& url) { m_baseUrl = url; }
    QUrl baseUrl() const { return m_baseUrl; }

    /// Asks `question`. The answer is a child of the client; it is stopped
    /// when the client goes.
    AssistantAnswer* ask(const QString& question);

private:
    platform::HttpClient* m_http;
    QUrl m_baseUrl;
};

} // namespace orvane::core
