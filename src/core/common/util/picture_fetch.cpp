/*
 * Turns an address into a limited HTTP request and reduces each reply to the two values a Done
 * handler takes. Success passes the body with an empty error; failures pass empty bytes with a
 * message. The limits are copied into the request when get runs, so setLimits does not touch
 * fetches already started.
 */
#include "core/common/util/picture_fetch.h"

#include "platform/http/http_client.h"

#include <QCoreApplication>

namespace orvane::core {

using platform::HttpError;

PictureFetch::PictureFetch(QObject* parent) : QObject(parent), m_http(new platform::HttpClient(this)) {}

PictureFetch::~PictureFetch() = default;

bool PictureFetch::allowed(const QUrl& url)
{
    return platform::HttpPolicy::allowed(url);
}

void PictureFetch::setLimits(qint64 maxBytes, int timeLimitMs)
{
    m_maxBytes = maxBytes;
    m_timeLimitMs = timeLimitMs;
}

void PictureFetch::get(const QUrl& url, QObject* context, Done done)
{
    platform::HttpRequest request = platform::HttpRequest::get(url);
    request.limits.maxBodyBytes = m_maxBytes;
    // Connecting may use up the whole time allowance but does not extend it, since the total has
    // the same limit.
    request.limits.connectMs = m_timeLimitMs;
    request.limits.totalMs = m_timeLimitMs;
    request.limits.maxRedirects = 5;
    m_http->send(std::move(request), context, [done = std::move(done)](const platform::HttpReply& reply) {
        switch (reply.error.kind) {
        case HttpError::Kind::None:
            break;
        case HttpError::Kind::Refused:
        case HttpError::Kind::Redirect:
            done({}, QCoreApplication::translate("PictureFetch", "只加载 https 地址的图片"));
            return;
        case HttpError::Kind::TooLarge:
            done({}, QCoreApplication::translate("PictureFetch", "图片太大"));
            return;
        case HttpError::Kind::Timeout:
            done({}, QCoreApplication::translate("PictureFetch", "加载图片超时"));
            return;
        default:
            done({}, reply.error.text);
            return;
        }
        // A completed exchange can still carry an error page, so a 404 must not deliver its body
        // as a picture.
        if (reply.status != 200) {
            done({}, QCoreApplication::translate("PictureFetch", "服务器回答 %1").arg(reply.status));
            return;
        }
        // An empty body with status 200 arrives as empty bytes and no error, so callers should
        // test the error text.
        done(reply.body, QString());
    });
}

} // namespace orvane::core
