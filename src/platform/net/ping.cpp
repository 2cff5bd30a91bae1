#include "platform/net/ping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orvane::platform {

namespace {

PingReply failure(const QString& error)
{
    return PingReply{PingReply::Outcome::Error, -1, error};
}

PingReply noReply()
{
    return PingReply{PingReply::Outcome::NoReply, -1, QString()};
}

/// Pings run on a pool of their own: a list of unreachable hosts would
/// otherwise hold the global pool (one thread per core) for seconds.
QThreadPool& pingPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(16);
        p->setExpiryTimeout(10000);
        return p;
    }();
    return *pool;
}

/// The first address `name` resolves to (a numeric address parses at once).
std::optional<QHostAddress> resolve(const QString& name, QString* error)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('-'))) {
        *error = QStringLiteral("invalid address \"%1\"").arg(name);
        return std::nullopt;
    }
    QHostAddress literal;
    if (literal.setAddress(trimmed))
        return literal;
    // Names under "invalid." never resolve; answered here without asking a
    // name server, as resolvers should.
    QString bare = trimmed.toLower();
    if (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    if (bare == QLatin1String("invalid") || bare.endsWith(QLatin1String(".invalid"))) {
        *error = QStringLiteral("cannot resolve %1: names under .invalid never resolve").arg(trimmed);
        return std::nullopt;
    }
#ifdef Q_OS_UNIX
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(trimmed.toUtf8().constData(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        *error = QStringLiteral("cannot resolve %1: %2").arg(trimmed, QString::fromLocal8Bit(::gai_strerror(rc)));
        return std::nullopt;
    }
    // Prefer IPv4: it is what the hosts list shows for most names.
    const addrinfo* chosen = found;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    QHostAddress address(chosen->ai_addr);
    ::freeaddrinfo(found);
    return address;
#else
    *error = QStringLiteral("cannot resolve %1").arg(trimmed);
    return std::nullopt;
#endif
}

#ifdef Q_OS_UNIX

quint16 checksum(const unsigned char* data, std::size_t size)
{
    quint32 sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    if (size % 2)
        sum += quint32(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

int openDatagramSocket(int family)
{
    return ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, family == AF_INET6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
}

bool notPermitted(int error)
{
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == EAFNOSUPPORT;
}

/// One echo through an ICMP datagram socket. The kernel fills in the
/// identifier and hands this socket only the replies to it.
PingReply pingDatagram(const QHostAddress& address, int fd, int timeoutMs)
{
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    sockaddr_storage target{};
    socklen_t targetSize = 0;
    if (v6) {
        auto* sin6 = reinterpret_cast<sockaddr_in6*>(&target);
        sin6->sin6_family = AF_INET6;
        const Q_IPV6ADDR raw = address.toIPv6Address();
        std::memcpy(&sin6->sin6_addr, raw.c, 16);
        sin6->sin6_scope_id = address.scopeId().toUInt();
        targetSize = sizeof(sockaddr_in6);
    } else {
        auto* sin = reinterpret_cast<sockaddr_in*>(&target);
        sin->sin_family = AF_INET;
        sin->sin_addr.s_addr = htonl(address.toIPv4Address());
        targetSize = sizeof(sockaddr_in);
    }

    const quint16 sequence = quint16(QRandomGenerator::global()->bounded(1, 0xFFFF));
    unsigned char packet[64] = {};
    packet[0] = v6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    packet[6] = quint8(sequence >> 8);
    packet[7] = quint8(sequence & 0xFF);
    for (std::size_t i = 8; i < sizeof packet; ++i)
        packet[i] = quint8(i);
    if (!v6) {
        const quint16 sum = checksum(packet, sizeof packet);
        packet[2] = quint8(sum >> 8);
        packet[3] = quint8(sum & 0xFF);
    }

    QElapsedTimer clock;
    clock.start();
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&target), targetSize) < 0) {
        const int e = errno;
        if (e == ENETUNREACH || e == EHOSTUNREACH || e == EHOSTDOWN)
            return noReply();
        return failure(QStringLiteral("sendto: %1").arg(QString::fromLocal8Bit(std::strerror(e))));
    }
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return noReply();
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return noReply();
        unsigned char answer[1500];
        const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
        if (got < 0) {
            // An ICMP error queued for the socket (host unreachable): no reply.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return noReply();
        }
        const quint8 expected = v6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
        if (got >= 8 && answer[0] == expected && (quint16(answer[6] << 8 | answer[7]) == sequence))
            return PingReply{PingReply::Outcome::Reply, clock.nsecsElapsed() / 1000, QString()};
    }
}

#endif

/// One echo through the system's ping program. The address is numeric by
/// now and goes as one argument after "--", so it can never be an option.
PingReply pingProgram(const QHostAddress& address, int timeoutMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty())
        return failure(QStringLiteral("no ICMP datagram socket allowed and no ping program found"));
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    const int seconds = std::max(1, (timeoutMs + 999) / 1000);
    QStringList args;
#ifdef Q_OS_WIN
    args << QStringLiteral("-n") << QStringLiteral("1") << QStringLiteral("-w") << QString::number(timeoutMs)
         << (v6 ? QStringLiteral("-6") : QStringLiteral("-4"));
#else
    args << (v6 ? QStringLiteral("-6") : QStringLiteral("-4")) << QStringLiteral("-n") << QStringLiteral("-c")
         << QStringLiteral("1") << QStringLiteral("-W") << QString::number(seconds) << QStringLiteral("--");
#endif
    args << address.toString();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return failure(QStringLiteral("cannot start %1: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(timeoutMs + 5000)) {
        process.kill();
        process.waitForFinished(1000);
        return noReply();
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Not static: a ping may still run on its pool thread while the process
    // exits, and a static made then is destroyed twice by the exit handlers.
    const QRegularExpression time(QStringLiteral("time\\s*([=<])\\s*([0-9]+(?:\\.[0-9]+)?)\\s*ms"));
    const QRegularExpressionMatch m = time.match(out);
    if (m.hasMatch()) {
        const qint64 micros = m.captured(1) == QLatin1String("<") ? 0 : qint64(m.captured(2).toDouble() * 1000.0);
        return PingReply{PingReply::Outcome::Reply, micros, QString()};
    }
    // Exit status 1 is "sent, nothing came back"; anything else is an error.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1)
        return noReply();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return failure(err.isEmpty() ? QStringLiteral("ping exited with status %1").arg(process.exitCode()) : err);
}

} // namespace

bool Ping::datagramSocketAllowed()
{
#ifdef Q_OS_UNIX
    const int fd = openDatagramSocket(AF_INET);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    return false;
#endif
}

PingReply Ping::pingBlocking(const QString& address, int timeoutMs, Method method)
{
    QString error;
    const std::optional<QHostAddress> resolved = resolve(address, &error);
    if (!resolved)
        return failure(error);
#ifdef Q_OS_UNIX
    if (method != Method::Program) {
        const int family = resolved->protocol() == QAbstractSocket::IPv6Protocol ? AF_INET6 : AF_INET;
        const int fd = openDatagramSocket(family);
        if (fd >= 0) {
            PingReply reply = pingDatagram(*resolved, fd, timeoutMs);
            ::close(fd);
            return reply;
        }
        const int e = errno;
        if (method == Method::DatagramSocket || !notPermitted(e))
            return failure(QStringLiteral("ICMP socket: %1").arg(QString::fromLocal8Bit(std::strerror(e))));
    }
#else
    if (method == Method::DatagramSocket)
        return failure(QStringLiteral("ICMP datagram sockets are not available here"));
#endif
    return pingProgram(*resolved, timeoutMs);
}

void Ping::start(const QString& address, QObject* context, std::function<void(const PingReply&)> done, int timeoutMs)
{
    QPointer<QObject> guard(context);
    pingPool().start([address, guard, done = std::move(done), timeoutMs] {
        const PingReply reply = pingBlocking(address, timeoutMs);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [guard, done, reply] {
                if (guard)
                    done(reply);
            },
            Qt::QueuedConnection);
    });
}

} // namespace orvane::platform
