#pragma once

#include <QString>

namespace orvane::platform {

/// The outcome of one ICMP echo.
struct PingReply {
    enum class Outcome {
        /// An echo reply came back; `microseconds` is the round trip.
        Reply,
        /// The request went out (or the network said the host is unreachable)
        /// but no reply came within the time-out.
        NoReply,
        /// The ping could not be made: the name did not resolve, the address
        /// is not one, or the system offered no way to ping.
        Error,
    };

    Outcome outcome = Outcome::Error;
    /// Round-trip time of a reply; -1 otherwise.
    qint64 microseconds = -1;
    /// What went wrong, for `Error` (and the console).
    QString error;

    /// Round trip in whole milliseconds (rounded down) for a reply, -1 for
    /// no reply or an error.
    int milliseconds() const { return outcome == Outcome::Reply ? int(microseconds / 1000) : -1; }
};

} // namespace orvane::platform
