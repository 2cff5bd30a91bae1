#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

namespace orvane::test {

/// What the loopback model server answers.
struct ModelScript {
    QStringList chunks{};          // streamed as `delta.content`, one event each
    int delayBeforeFirstMs = 0;
    int delayBetweenMs = 0;
    bool cutOff = false;           // close without "[DONE]" and the last chunk
    QString answer{};              // the whole answer of a request without stream
    int status = 200;
};

/// An OpenAI-compatible chat-completions endpoint on 127.0.0.1 for the
/// assistant tests: POST /v1/chat/completions, answered with server-sent
/// events ("data: {json}", then "data: [DONE]") over chunked HTTP, or with
/// one JSON answer. It records what it was asked and whether the other
/// side went away while it was still sending.
class FakeModel {
public:
    explicit FakeModel(ModelScript script);
    ~FakeModel();

    QString baseUrl() const;
    int requests() const { return m_state->requests; }
    int chunksSent() const { return m_state->chunksSent; }
    bool peerLeft() const { return m_state->peerLeft; }
    bool finished() const { return m_state->finished; }
    /// Monotonic milliseconds when the last chunk went out.
    qint64 lastChunkAt() const { return m_state->lastChunkAt; }
    QJsonObject lastRequest() const;
    QString lastAuthorization() const;

    struct State {
        ModelScript script;
        std::atomic<int> requests{0};
        std::atomic<int> chunksSent{0};
        std::atomic<bool> peerLeft{false};
        std::atomic<bool> finished{false};
        std::atomic<qint64> lastChunkAt{0};
        std::atomic<bool> stopping{false};
        mutable std::mutex mutex;
        QJsonObject lastRequest;
        QString lastAuthorization;
    };

private:
    struct Runner;
    std::shared_ptr<State> m_state;
    std::unique_ptr<Runner> m_runner;
};

/// Monotonic milliseconds, comparable with `FakeModel::lastChunkAt`.
qint64 monotonicMs();

} // namespace orvane::test
