#pragma once

#include "platform/http/http_error.h"

#include <QUrl>

namespace orvane::platform {

/// The address rule every exchange and every redirect passes: https to any
/// host, plain http only to a loopback number (127.0.0.0/8, ::1). A name,
/// even "localhost", is not resolved to decide: the system's resolver could
/// send it anywhere. Addresses carrying a user name or password are refused
/// too (they would travel in clear through logs and redirects).
class HttpPolicy {
public:
    /// `HttpError::Kind::None` when `url` may be fetched, else a `Refused`
    /// error naming it.
    static HttpError check(const QUrl& url);
    static bool allowed(const QUrl& url) { return !check(url).failed(); }
    /// Whether two addresses share scheme, host and port (the default port of
    /// the scheme where none is written).
    static bool sameOrigin(const QUrl& a, const QUrl& b);
};

} // namespace orvane::platform
