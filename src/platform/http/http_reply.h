#pragma once

#include "platform/http/http_error.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace orvane::platform {

/// What one exchange ended with: the status and headers of the last hop
/// (after redirects), its body (unless the request had a sink, or it was a
/// stream), the address it came from, and the error when it failed.
struct HttpReply {
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl url;
    HttpError error;

    /// No error, and a 2xx status.
    bool ok() const { return !error.failed() && status >= 200 && status < 300; }

    /// The value of header `name` (compared without case), or empty.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

} // namespace orvane::platform
