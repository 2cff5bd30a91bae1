#include "core/cloud/assistant/assistant_client.h"

#include "api/endpoints.h"
#include "api/envelope.h"
#include "core/cloud/client/http_service.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace orvane::core {

namespace {

// An answer longer than this is cut: a runaway model cannot fill the memory.
constexpr qint64 maxAnswerBytes = 32 * 1024 * 1024;
// The server gives a model at most a few minutes; a stream silent for longer
// than this has gone away without closing.
constexpr int silenceMs = 5 * 60 * 1000;
// Enough of the start of an answer to read a refusal's envelope.
constexpr qsizetype maxHeadBytes = 64 * 1024;

QString failureOf(const platform::HttpReply& reply)
{
    if (reply.error.failed())
        return reply.error.text.isEmpty() ? QCoreApplication::translate("AssistantClient", "网络连接失败")
                                          : reply.error.text;
    if (const auto envelope = api::Envelope::fromBody(reply.body); envelope && !envelope->message.isEmpty())
        return envelope->message;
    return QCoreApplication::translate("AssistantClient", "服务器返回了错误（HTTP %1）").arg(reply.status);
}

} // namespace

void AssistantAnswer::stop()
{
    if (m_ended)
        return;
    end(End::Stopped, {});
    if (m_call)
        m_call->abort();
}

void AssistantAnswer::end(End how, const QString& reason)
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished(how, reason);
    deleteLater();
}

AssistantClient::AssistantClient(QObject* parent) : QObject(parent), m_http(new platform::HttpClient(this)) {}

AssistantClient::~AssistantClient()
{
    for (AssistantAnswer* answer : findChildren<AssistantAnswer*>(Qt::FindDirectChildrenOnly))
        answer->stop();
}

AssistantAnswer* AssistantClient::ask(const QString& question)
{
    auto* answer = new AssistantAnswer(this);
    QUrl url = m_baseUrl.isEmpty() ? HttpService::serverAddress() : m_baseUrl;
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + api::pathOf(api::Endpoint::AiChat));
    auto request = platform::HttpRequest::json("POST", url, QJsonDocument(api::AiRequest{question}.toJson()));
    request.setHeader("Accept", "text/event-stream");
    request.setHeader("Cache-Control", "no-cache");
    request.limits = platform::HttpLimits::stream();
    request.limits.connectMs = 5000;
    request.limits.idleMs = silenceMs;
    request.limits.maxBodyBytes = maxAnswerBytes;
    // The body is read as it arrives by the assistant's own event reader: the
    // service writes "data:" + text, and a space after the colon is text.
    QPointer<AssistantAnswer> guard(answer);
    request.sink = [guard](const QByteArray& bytes) -> QString {
        if (!guard || guard->m_ended)
            return {};
        // The start is kept: a refusal may come as an envelope with status 200.
        if (guard->m_head.size() < maxHeadBytes)
            guard->m_head += bytes.left(maxHeadBytes - guard->m_head.size());
        for (const QString& piece : guard->m_reader.feed(bytes)) {
            if (piece.isEmpty())
                continue;
            guard->m_sawText = true;
            emit guard->text(piece);
            if (!guard || guard->m_ended)
                break;
        }
        return {};
    };
    answer->m_call = m_http->send(std::move(request), answer, [answer](const platform::HttpReply& reply) {
        if (!reply.ok()) {
            answer->end(AssistantAnswer::End::Failed, failureOf(reply));
            return;
        }
        if (!reply.header("Content-Type").trimmed().toLower().startsWith("text/event-stream")) {
            const auto envelope = api::Envelope::fromBody(answer->m_head);
            answer->end(AssistantAnswer::End::Failed,
                        envelope && !envelope->message.isEmpty()
                            ? envelope->message
                            : QCoreApplication::translate("AssistantClient", "服务器的回答不是事件流"));
            return;
        }
        answer->end(AssistantAnswer::End::Complete, {});
    });
    return answer;
}

} // namespace orvane::core
