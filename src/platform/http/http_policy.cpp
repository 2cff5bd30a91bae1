#include "platform/http/http_policy.h"

#include <QHostAddress>

namespace orvane::platform {

namespace {

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1);
}

} // namespace

HttpError HttpPolicy::check(const QUrl& url)
{
    const QString shown = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return HttpError::make(HttpError::Kind::Refused, shown);
    if (url.scheme() == QLatin1String("https"))
        return {};
    const QHostAddress address(url.host());
    if (url.scheme() == QLatin1String("http") && !address.isNull() && address.isLoopback())
        return {};
    return HttpError::make(HttpError::Kind::Refused, shown);
}

bool HttpPolicy::sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

} // namespace orvane::platform
