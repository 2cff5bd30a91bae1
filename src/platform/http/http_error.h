#pragma once

#include <QString>

namespace orvane::platform {

/// Why an HTTP exchange ended without a usable answer: a kind for code to
/// decide on, and a text for people. A reply with a status the caller did not
/// want (404, 500 …) is not an error here; the status says it.
struct HttpError {
    enum class Kind {
        None,
        /// The address breaks the rule: not https, and not a loopback number.
        Refused,
        /// The request itself is malformed (a header with a line break …).
        Invalid,
        /// No connection within the connect limit, or none at all.
        Connect,
        /// The whole-request or the silence limit ran out.
        Timeout,
        /// The body (for a stream: one event) is larger than the limit.
        TooLarge,
        /// Too many redirects, or one to an address the rule refuses.
        Redirect,
        /// Anything else the transport reports (TLS, a reset connection …).
        Network,
        /// A stream answered with something other than an event stream.
        Protocol,
        /// The caller's own side failed (the sink could not write).
        Local,
        /// Stopped by the caller.
        Canceled,
    };

    Kind kind = Kind::None;
    QString text;

    bool failed() const { return kind != Kind::None; }

    /// An error of `kind` with its standard text, followed by `detail` when
    /// one is given.
    static HttpError make(Kind kind, const QString& detail = QString());
};

} // namespace orvane::platform
