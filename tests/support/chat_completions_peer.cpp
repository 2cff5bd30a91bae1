/*
 * Plays a chat completions service for tests, answering each request from a queue of scripts. A
 * request without streaming gets one JSON reply; a streaming one gets server-sent events, piece by
 * piece on a timer, and then the script's ending. Counters record how many streams are open and
 * how many the client closed before their end.
 */
#include "support/chat_completions_peer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <memory>

namespace orvane::test {

ChatCompletionsPeer::ChatCompletionsPeer()
    : m_server([this](const ReceivedRequest& request, QTcpSocket* socket) { handle(request, socket); })
{
}

QString ChatCompletionsPeer::baseUrl() const
{
    return m_server.url(QStringLiteral("/v1")).toString();
}

QByteArray ChatCompletionsPeer::chunkEvent(const QString& piece)
{
    const QJsonObject event{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-test")},
        {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                {QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), piece}}}}}}};
    // The blank line ends the event; without it a client would go on waiting for more of the same
    // one.
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}

void ChatCompletionsPeer::handle(const ReceivedRequest& request, QTcpSocket* socket)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonArray messages = body.value(QLatin1StringView("messages")).toArray();
    // One entry per request, an empty string if it had no messages, so positions match the order
    // of requests.
    m_questions.append(messages.isEmpty() ? QString() : messages.last().toObject().value(QLatin1StringView("content")).toString());
    // With no script left, the answer is a plain "ok".
    const Script script = m_scripts.isEmpty() ? Script{{QStringLiteral("ok")}, 0, Ending::Done, QStringLiteral("ok")}
                                              : m_scripts.takeFirst();
    if (!body.value(QLatin1StringView("stream")).toBool()) {
        const QJsonObject whole{
            {QStringLiteral("choices"),
             QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                    {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                                            {QStringLiteral("content"), script.whole}}}}}}};
        ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(200, QJsonDocument(whole).toJson(QJsonDocument::Compact),
                                                                     {{"Content-Type", "application/json"}}));
        return;
    }
    ++m_open;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); // each piece leaves at once
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
                  "Connection: close\r\n\r\n");
    QPointer<QTcpSocket> guard(socket);
    // Shared by the timer chain and the disconnect handler, so that each stream leaves the open
    // count exactly once.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, finished] {
        if (!*finished) {
            *finished = true;
            ++m_closedEarly;
            --m_open;
        }
    });
    auto next = std::make_shared<std::function<void(qsizetype)>>();
    // The function refers to itself weakly, as a strong reference would form a cycle and never be
    // freed. Between pieces the pending timer holds the strong one.
    std::weak_ptr<std::function<void(qsizetype)>> self = next;
    *next = [this, guard, script, finished, self](qsizetype i) {
        if (!guard || *finished)
            return;
        if (i < script.pieces.size()) {
            guard->write(chunkEvent(script.pieces[i]));
            guard->flush();
            if (i == 0)
                m_firstPieceSent = std::chrono::steady_clock::now();
            // With an interval of 50 ms and two pieces, they leave at 0 and 50 ms and the ending
            // follows at 100 ms. The socket is the timer's context, so no call comes after it is
            // destroyed.
            QTimer::singleShot(script.intervalMs, guard, [next = self.lock(), i] { (*next)(i + 1); });
            return;
        }
        switch (script.ending) {
        // The flag is set before closing, here and for a cut, because the disconnected signal may
        // arrive during the call and would count as the client leaving early.
        case Ending::Done:
            *finished = true;
            --m_open;
            guard->write("data: [DONE]\n\n");
            guard->disconnectFromHost();
            break;
        case Ending::Cut:
            *finished = true;
            --m_open;
            guard->abort();
            break;
        // Sends nothing more and stays open, so the client's own disconnect ends the stream and
        // counts as closed early.
        case Ending::Hold:
            break;
        }
    };
    (*next)(0);
}

} // namespace orvane::test
