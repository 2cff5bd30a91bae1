/*
 * Carries port forwards by pairing sockets with SSH channels. For local tunnels, bindListener and
 * acceptConnections open a channel for each accepted socket; for remote ones, forwardIncoming and
 * finishConnect connect a socket for each incoming channel. Either way the pair becomes a Link,
 * whose relay is moved along by drive. A tunnel stays in m_tunnels from start until removeFinished
 * finds it Done with no links left, or abandon clears the map. The forward handlers look it up
 * with at(), so its id must still be present. Some callbacks run inside loops over the map, so
 * their handlers must not remove tunnels.
 */
#include "platform/ssh/ssh_tunnels.h"

#include "platform/ssh/retire.h"
#include "platform/ssh/ssh_io_channel.h"
#include "platform/ssh/ssh_remote_forwards.h"
#include "platform/ssh/ssh_socket_relay.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// Connections taken from a listener per pass, so one busy tunnel cannot hold the loop.
constexpr int kAcceptsPerPass = 64;
// Milliseconds between checks of the figures; endTunnel also reports once outside this rhythm.
constexpr int kStatsIntervalMs = 500;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// An IPv6 host gets brackets to keep its colons apart from the port: "::1" and 22 give "[::1]:22",
// while "db" and 5432 give "db:5432".
QString endpoint(const QString& host, quint16 port)
{
    return QStringLiteral("%1:%2").arg(host.contains(u':') ? u'[' + host + u']' : host).arg(port);
}

// The socket address of `address`:`port`; false when the address is not numeric.
bool socketAddress(const QString& text, quint16 port, sockaddr_storage* storage, socklen_t* length)
{
    const QHostAddress address = tunnelAddress(text);
    std::memset(storage, 0, sizeof(*storage));
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        *length = sizeof(sockaddr_in);
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
        *length = sizeof(sockaddr_in6);
        return true;
    }
    // A null address has neither protocol; the storage is then left zeroed and the length
    // untouched.
    return false;
}

// Splits a filled socket address into text and a host-order port, which stays 0 for a family other
// than IPv4 or IPv6. bindListener also uses it on the listener's own address.
std::pair<QString, quint16> peerOf(const sockaddr_storage& storage)
{
    QHostAddress address;
    address.setAddress(reinterpret_cast<const sockaddr*>(&storage));
    quint16 port = 0;
    if (storage.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    else if (storage.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return {address.toString(), port};
}

// Turns off Nagle's algorithm, so small writes such as keystrokes need not wait for earlier data
// to be acknowledged. The result is ignored, since a failure costs only latency.
void setNoDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

} // namespace

// One carried connection. The target socket of a remote tunnel has one owner at a time:
// connectingFd while the connect is pending, then the relay, once finishConnect has reset
// connectingFd to -1.
struct SshTunnels::Link {
    std::unique_ptr<SshSocketRelay> relay;
    int connectingFd = -1;  // remote tunnels: the connect to the target still under way
    std::unique_ptr<QSocketNotifier> connectNotifier;
    // Set when a failure is reported, so that drive does not report the same connection again
    // through failedToOpen.
    bool failureReported = false;

    ~Link()
    {
        // The notifier goes before the close, so it does not watch a descriptor number the system
        // may hand out again.
        retire(connectNotifier);
        if (connectingFd >= 0)
            ::close(connectingFd);
    }
};

// Stopping is used just by remote tunnels, while the host's answer to a cancel is awaited. A Done
// tunnel can stay in the map while its links wind down.
struct SshTunnels::Tunnel {
    enum class State { Starting, Listening, Stopping, Done };

    SshTunnelRoute route;
    State state = State::Starting;
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::vector<std::unique_ptr<Link>> links;
    // Bytes of links already erased, kept so that the totals do not fall when removeFinished drops
    // a link.
    qint64 endedToTarget = 0;
    qint64 endedFromTarget = 0;
    // The figures last passed to onStats; reportStats compares against them to stay quiet when
    // nothing changed.
    int reportedOpen = 0;
    qint64 reportedToTarget = 0;
    qint64 reportedFromTarget = 0;

    ~Tunnel() { closeListener(); }

    // May run more than once, for example in endTunnel and again in the destructor. The reset to
    // -1 keeps a later call from closing a number that has since been reused.
    void closeListener()
    {
        retire(listenNotifier);
        if (listenFd >= 0)
            ::close(listenFd);
        listenFd = -1;
    }

    bool local() const { return route.kind == SshTunnelRoute::Kind::Local; }

    // Bytes towards the target come from the socket of a local tunnel and
    // from the channel of a remote one.
    qint64 toTarget(const SshSocketRelay& relay) const
    {
        return local() ? relay.bytesToChannel() : relay.bytesToSocket();
    }
    qint64 fromTarget(const SshSocketRelay& relay) const
    {
        return local() ? relay.bytesToSocket() : relay.bytesToChannel();
    }
};

SshTunnels::SshTunnels(SshRemoteForwards& forwards, std::function<void()> wake)
    : m_forwards(forwards), m_wake(std::move(wake))
{
}

// Defined here because Tunnel, Link and QTimer are incomplete types in the header.
SshTunnels::~SshTunnels() = default;

void SshTunnels::start(quint64 id, const SshTunnelRoute& route)
{
    if (!m_statsTimer) {
        // Made here, on the I/O thread that drives it.
        m_statsTimer = std::make_unique<QTimer>();
        m_statsTimer->setInterval(kStatsIntervalMs);
        QObject::connect(m_statsTimer.get(), &QTimer::timeout, [this] { reportStats(); });
        m_statsTimer->start();
    }
    // The entry is made before listening begins, because the forward handlers find it by id.
    // std::map keeps its elements in place, so the reference survives later insertions.
    Tunnel& tunnel = m_tunnels[id];
    tunnel.route = route;
    if (tunnel.local())
        bindListener(id, tunnel);
    else
        m_forwards.listen(id, route.bindAddress, route.bindPort);
}

void SshTunnels::bindListener(quint64 id, Tunnel& tunnel)
{
    const SshTunnelRoute& route = tunnel.route;
    const QString where = endpoint(route.bindAddress, route.bindPort);
    // Done is set before onFailed, so a stop from the handler finds nothing to do. Callers build
    // the error text before calling, as the close in here could change errno.
    const auto fail = [&](const QString& why) {
        tunnel.closeListener();
        tunnel.state = Tunnel::State::Done;
        onFailed(id, QStringLiteral("Cannot listen on %1: %2").arg(where, why));
    };
    sockaddr_storage address;
    socklen_t length = 0;
    if (!socketAddress(route.bindAddress, route.bindPort, &address, &length))
        return fail(QStringLiteral("not an address of this machine"));
    tunnel.listenFd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (tunnel.listenFd < 0)
        return fail(systemError(errno));
    // Must precede bind to have effect; it lets the port be bound again while old connections
    // linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(tunnel.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(tunnel.listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(tunnel.listenFd, SOMAXCONN) != 0)
        return fail(systemError(errno));
    // With bindPort 0 the system picks a port, so the real one is read back: a request for 0 might
    // be reported as 40123.
    sockaddr_storage bound;
    socklen_t boundLength = sizeof(bound);
    ::getsockname(tunnel.listenFd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    tunnel.listenNotifier = std::make_unique<QSocketNotifier>(tunnel.listenFd, QSocketNotifier::Read);
    QObject::connect(tunnel.listenNotifier.get(), &QSocketNotifier::activated, [this] { m_wake(); });
    tunnel.state = Tunnel::State::Listening;
    onListening(id, peerOf(bound).second);
}

void SshTunnels::stop(quint64 id)
{
    const auto it = m_tunnels.find(id);
    // An unknown id and a Done tunnel still waiting for its links are both ignored.
    if (it == m_tunnels.end() || it->second.state == Tunnel::State::Done)
        return;
    Tunnel& tunnel = it->second;
    for (const auto& link : tunnel.links)
        link->relay->abort();
    if (tunnel.local()) {
        endTunnel(id, tunnel, QStringLiteral("Stopped"));
        return;
    }
    // The host answers the cancel (or the request still in flight) first.
    tunnel.state = Tunnel::State::Stopping;
    // The tunnel ends later, in forwardClosed or forwardFailed. Until then its Stopping state
    // makes forwardIncoming abort new channels.
    m_forwards.cancel(id);
}

bool SshTunnels::ownsForward(quint64 forward) const
{
    return m_tunnels.count(forward) != 0;
}

void SshTunnels::forwardListening(quint64 forward, quint16 boundPort)
{
    Tunnel& tunnel = m_tunnels.at(forward);
    // A confirmation that arrives after stop must not bring the tunnel back to Listening.
    if (tunnel.state == Tunnel::State::Starting) {
        tunnel.state = Tunnel::State::Listening;
        onListening(forward, boundPort);
    }
}

void SshTunnels::forwardFailed(quint64 forward, const QString& error)
{
    Tunnel& tunnel = m_tunnels.at(forward);
    if (tunnel.state == Tunnel::State::Done)
        return;
    tunnel.state = Tunnel::State::Done;
    onFailed(forward, error);
}

void SshTunnels::forwardClosed(quint64 forward)
{
    Tunnel& tunnel = m_tunnels.at(forward);
    if (tunnel.state != Tunnel::State::Done)
        endTunnel(forward, tunnel, QStringLiteral("Stopped"));
}

void SshTunnels::forwardIncoming(quint64 forward, std::unique_ptr<SshIoChannel> io)
{
    Tunnel& tunnel = m_tunnels.at(forward);
    auto link = std::make_unique<Link>();
    link->relay = std::make_unique<SshSocketRelay>(std::move(io), m_wake);
    SshSocketRelay& relay = *link->relay;
    // Stored before the checks, so that even a refused channel is driven until its relay has
    // finished. The Link lives on the heap, so this reference holds when the vector grows.
    Link& entry = *tunnel.links.emplace_back(std::move(link));
    if (tunnel.state != Tunnel::State::Listening) {
        relay.abort();
        return;
    }
    const SshTunnelRoute& route = tunnel.route;
    const auto fail = [&](const QString& why) {
        entry.failureReported = true;
        relay.abort();
        onConnectionFailed(forward,
                           QStringLiteral("Cannot connect to %1: %2").arg(endpoint(route.targetHost, route.targetPort), why));
    };
    sockaddr_storage address;
    socklen_t length = 0;
    if (!socketAddress(route.targetHost, route.targetPort, &address, &length))
        return fail(QStringLiteral("not an address"));
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(systemError(errno));
    setNoDelay(fd);
    // A non-blocking connect can succeed at once. EINPROGRESS means the outcome comes later,
    // through finishConnect.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        relay.attach(fd);
        return;
    }
    if (errno != EINPROGRESS) {
        // Saved first, because close can overwrite errno.
        const int error = errno;
        ::close(fd);
        return fail(systemError(error));
    }
    entry.connectingFd = fd;
    // A pending connect signals its end, good or bad, by making the socket writable.
    entry.connectNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(entry.connectNotifier.get(), &QSocketNotifier::activated, [this] { m_wake(); });
}

// Returns false while the connect is pending and true once it is settled, since a failure is
// progress too. The zero poll timeout keeps the I/O thread from blocking.
bool SshTunnels::finishConnect(quint64 id, Tunnel& tunnel, Link& link)
{
    pollfd poller{link.connectingFd, POLLOUT, 0};
    if (::poll(&poller, 1, 0) <= 0)
        return false;
    // Readiness does not prove success: a refused connect also ends the wait. SO_ERROR holds 0 for
    // success or the cause, such as ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof(error);
    ::getsockopt(link.connectingFd, SOL_SOCKET, SO_ERROR, &error, &length);
    retire(link.connectNotifier);
    const int fd = std::exchange(link.connectingFd, -1);
    if (error == 0) {
        link.relay->attach(fd);
        return true;
    }
    ::close(fd);
    link.failureReported = true;
    link.relay->abort();
    onConnectionFailed(id, QStringLiteral("Cannot connect to %1: %2")
                               .arg(endpoint(tunnel.route.targetHost, tunnel.route.targetPort), systemError(error)));
    return true;
}

// Stops at the first accept error, usually an empty backlog, or at the limit: of 100 waiting
// connections, 64 are taken and 36 stay queued in the kernel for a later pass.
bool SshTunnels::acceptConnections(Tunnel& tunnel, ssh_session session)
{
    bool moved = false;
    for (int i = 0; i < kAcceptsPerPass; ++i) {
        sockaddr_storage peer;
        socklen_t length = sizeof(peer);
        const int fd = ::accept4(tunnel.listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        moved = true;
        setNoDelay(fd);
        const auto [originHost, originPort] = peerOf(peer);
        auto io = std::make_unique<SshIoChannel>(session);
        io->openDirectTcpip(tunnel.route.targetHost.toUtf8(), tunnel.route.targetPort, originHost.toUtf8(), originPort);
        auto link = std::make_unique<Link>();
        link->relay = std::make_unique<SshSocketRelay>(std::move(io), m_wake);
        // The socket is attached while the channel may still be opening; a refusal by the host
        // surfaces later, in drive.
        link->relay->attach(fd);
        tunnel.links.push_back(std::move(link));
    }
    return moved;
}

bool SshTunnels::drive(ssh_session session)
{
    bool moved = false;
    for (auto& [id, tunnel] : m_tunnels) {
        // A remote tunnel is Listening too, but its listener is on the host and its listenFd stays
        // -1.
        if (tunnel.state == Tunnel::State::Listening && tunnel.listenFd >= 0)
            moved |= acceptConnections(tunnel, session);
        for (const auto& link : tunnel.links) {
            // Settled before the relay is driven, so a socket attached now can carry bytes in the
            // same pass.
            if (link->connectingFd >= 0)
                moved |= finishConnect(id, tunnel, *link);
            moved |= link->relay->drive();
            if (link->relay->failedToOpen() && !link->failureReported) {
                link->failureReported = true;
                onConnectionFailed(id, QStringLiteral("Cannot open a channel to %1: %2")
                                           .arg(endpoint(tunnel.route.targetHost, tunnel.route.targetPort),
                                                link->relay->openError()));
            }
        }
    }
    return moved;
}

// Done is set before the callbacks, and the last figures go out before onClosed, while the links
// are still there to be counted.
void SshTunnels::endTunnel(quint64 id, Tunnel& tunnel, const QString& reason)
{
    tunnel.closeListener();
    for (const auto& link : tunnel.links)
        link->relay->abort();
    tunnel.state = Tunnel::State::Done;
    reportStats();
    onClosed(id, reason);
}

void SshTunnels::abandon(const QString& reason)
{
    for (auto& [id, tunnel] : m_tunnels) {
        for (const auto& link : tunnel.links)
            link->relay->abandon(reason);
        tunnel.closeListener();
        // The state is tested before it becomes Done, since it decides which callback the tunnel
        // gets. Connects still pending are closed by the Link destructors when the map is cleared.
        if (tunnel.state == Tunnel::State::Starting)
            onFailed(id, reason);
        else if (tunnel.state != Tunnel::State::Done)
            onClosed(id, reason);
        tunnel.state = Tunnel::State::Done;
    }
    m_tunnels.clear();
    // Deletion is left to the event loop; the pointer becomes null, so a later start would make a
    // new timer.
    if (m_statsTimer)
        m_statsTimer.release()->deleteLater();
}

void SshTunnels::removeFinished()
{
    for (auto it = m_tunnels.begin(); it != m_tunnels.end();) {
        Tunnel& tunnel = it->second;
        auto& links = tunnel.links;
        for (auto link = links.begin(); link != links.end();) {
            // A link with a pending connect is kept, because its socket has not reached the relay
            // yet.
            if ((*link)->connectingFd < 0 && (*link)->relay->finished()) {
                // Counts are folded in before the erase: with 300 bytes ended and 200 on this
                // link, the total is 500 both before and after.
                tunnel.endedToTarget += tunnel.toTarget(*(*link)->relay);
                tunnel.endedFromTarget += tunnel.fromTarget(*(*link)->relay);
                link = links.erase(link);
            } else {
                ++link;
            }
        }
        // Once erased, the id is unknown to ownsForward and stop, so this waits until the last
        // link is gone.
        it = tunnel.state == Tunnel::State::Done && links.empty() ? m_tunnels.erase(it) : std::next(it);
    }
}

void SshTunnels::reportStats()
{
    for (auto& [id, tunnel] : m_tunnels) {
        int open = 0;
        qint64 toTarget = tunnel.endedToTarget;
        qint64 fromTarget = tunnel.endedFromTarget;
        for (const auto& link : tunnel.links) {
            // A finished relay no longer counts as open, but its bytes are still added here until
            // removeFinished moves them to the ended totals.
            if (!link->relay->finished())
                ++open;
            toTarget += tunnel.toTarget(*link->relay);
            fromTarget += tunnel.fromTarget(*link->relay);
        }
        if (open == tunnel.reportedOpen && toTarget == tunnel.reportedToTarget
            && fromTarget == tunnel.reportedFromTarget)
            continue;
        tunnel.reportedOpen = open;
        tunnel.reportedToTarget = toTarget;
        tunnel.reportedFromTarget = fromTarget;
        onStats(id, open, toTarget, fromTarget);
    }
}

} // namespace orvane::platform
