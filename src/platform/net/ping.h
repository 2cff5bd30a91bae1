#pragma once

#include "platform/net/ping_reply.h"

#include <QObject>

#include <functional>

namespace orvane::platform {

/// One ICMP echo to a host, as the system allows it without privileges:
/// an unprivileged ICMP datagram socket where the system allows one
/// (`net.ipv4.ping_group_range` on Linux), otherwise the system's `ping`
/// program, started directly (never through a shell) with the resolved
/// numeric address as one argument.
///
/// Names are resolved on a worker thread; nothing here blocks the thread
/// that calls `start`.
class Ping {
public:
    static constexpr int defaultTimeoutMs = 2000;

    enum class Method {
        /// The datagram socket when the system allows it, else the program.
        Automatic,
        DatagramSocket,
        Program,
    };

    /// Pings `address` (a name or a numeric IPv4/IPv6 address) once on a
    /// worker thread and calls `done` on the interface thread with the
    /// outcome, unless `context` was destroyed by then.
    static void start(const QString& address, QObject* context, std::function<void(const PingReply&)> done,
                      int timeoutMs = defaultTimeoutMs);

    /// Pings `address` once and waits for the outcome. Blocks for up to the
    /// time-out plus the name lookup: never call it on the interface thread.
    static PingReply pingBlocking(const QString& address, int timeoutMs = defaultTimeoutMs,
                                  Method method = Method::Automatic);

    /// True when this process may open an ICMP datagram socket for IPv4.
    static bool datagramSocketAllowed();
};

} // namespace orvane::platform
