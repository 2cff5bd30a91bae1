#pragma once

#include "support/scripted_http_server.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <chrono>
#include <functional>

namespace orvane::test {

/// An OpenAI-compatible chat-completions endpoint on loopback, for the
/// assistant relay of `orvane-server` (`--ai-base-url baseUrl()`). Each
/// streamed request takes the next script: its pieces are sent as
/// `chat.completion.chunk` events, one every `intervalMs`, then the stream
/// ends as the script says. A request without a script left is answered
/// "ok" at once.
class ChatCompletionsPeer {
public:
    enum class Ending {
        /// "data: [DONE]" and the connection closed.
        Done,
        /// The connection aborted after the pieces, without [DONE].
        Cut,
        /// Kept open after the pieces until the other side closes it.
        Hold,
    };
    struct Script {
        QStringList pieces;
        int intervalMs = 0;
        Ending ending = Ending::Done;
        /// For POST with stream=false: the whole answer's content.
        QString whole;
    };

    ChatCompletionsPeer();

    /// "http://127.0.0.1:PORT/v1".
    QString baseUrl() const;
    void push(Script script) { m_scripts.append(std::move(script)); }
    /// The `content` of the user message of every request so far.
    const QStringList& questions() const { return m_questions; }
    /// Requests whose connection the other side closed before the end.
    int closedEarly() const { return m_closedEarly; }
    int requests() const { return int(m_questions.size()); }
    /// Streams still sending or held open.
    int open() const { return m_open; }

    /// When the first piece of the latest stream was written.
    std::chrono::steady_clock::time_point firstPieceSent() const { return m_firstPieceSent; }

    /// The event text of one streamed piece.
    static QByteArray chunkEvent(const QString& piece);

private:
    void handle(const ReceivedRequest& request, QTcpSocket* socket);

    ScriptedHttpServer m_server;
    QList<Script> m_scripts;
    QStringList m_questions;
    int m_closedEarly = 0;
    int m_open = 0;
    std::chrono::steady_clock::time_point m_firstPieceSent;
};

} // namespace orvane::test
