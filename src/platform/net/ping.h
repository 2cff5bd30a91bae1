#pragma once

#include "platform/net/ping_reply.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

namespace orvane::platform {

/// ICMP echoes to hosts, as the system allows them without privileges: an
/// unprivileged ICMP datagram socket where the system allows one
/// (`net.ipv4.ping_group_range` on Linux), otherwise one `fping` process for
/// a whole batch, otherwise the system's `ping` program per address. The
/// programs are started directly (never through a shell) with resolved
/// numeric addresses as arguments.
///
/// Names are resolved on a worker thread; nothing here blocks the thread
/// that calls `start`.
class Ping {
public:
    static constexpr int defaultTimeoutMs = 2000;

    enum class Method {
        /// The datagram socket when the system allows it, else `fping`, else
        /// the `ping` program.
        Automatic,
        DatagramSocket,
        /// One `fping` process for every address of a batch.
        Fping,
        /// The system's `ping` program, one process per address.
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

    /// Pings every address of `addresses` once, all at once, and waits for
    /// the outcomes (keyed by the addresses as given; duplicates are pinged
    /// once). Automatic picks the cheapest way the system allows: one ICMP
    /// datagram socket per address family, else one `fping` process for the
    /// lot, else a `ping` process per address. Blocks for up to the time-out
    /// plus the name look-ups: never call it on the interface thread.
    static QHash<QString, PingReply> pingManyBlocking(const QStringList& addresses, int timeoutMs = defaultTimeoutMs,
                                                      Method method = Method::Automatic);

    /// `pingManyBlocking` on a worker thread; `done` gets every outcome at
    /// once on the interface thread, unless `context` was destroyed by then.
    static void startMany(const QStringList& addresses, QObject* context,
                          std::function<void(const QHash<QString, PingReply>&)> done, int timeoutMs = defaultTimeoutMs);

    /// True when this process may open an ICMP datagram socket for IPv4.
    static bool datagramSocketAllowed();
};

} // namespace orvane::platform
