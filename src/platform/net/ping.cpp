/*
 * Resolves addresses, sends one echo to each and reports the outcomes by the address as given. The
 * start methods queue this work on a private thread pool and post the result back to the
 * application's thread; the blocking methods do it in place, a single ping being a batch of one.
 * Within a batch, position ties everything together: the i-th name, target and reply belong to
 * each other. The ways of pinging are tried in turn, and an empty reply list means that none has
 * given a result yet.
 */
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

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>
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

// The -1 stands where a real reply carries its round-trip time in microseconds.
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
    // The pool is never deleted, so no destructor waits at process exit for pings still under way.
    // At most sixteen jobs run at once, and idle threads end after ten seconds.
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
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(trimmed.toUtf8().constData(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        *error = QStringLiteral("cannot resolve %1: %2").arg(trimmed, QString::fromLocal8Bit(::gai_strerror(rc)));
        return std::nullopt;
    }
    // Prefer IPv4: it is what the hosts list shows for most names.
    const addrinfo* chosen = found;
    // Takes the first IPv4 entry in the resolver's order; without one, the very first entry stays
    // chosen.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    // The address is copied out here because freeing the list also frees what chosen points to.
    QHostAddress address(chosen->ai_addr);
    ::freeaddrinfo(found);
    return address;
#else
    *error = QStringLiteral("cannot resolve %1").arg(trimmed);
    return std::nullopt;
#endif
}

#ifdef Q_OS_UNIX

// The Internet checksum: the data is added up as big-endian 16-bit words and the result inverted.
// The packet's own checksum field must still be zero when this runs.
quint16 checksum(const unsigned char* data, std::size_t size)
{
    quint32 sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (size % 2)
        sum += quint32(data[size - 1] << 8);
    // Carries above 16 bits are added back in, repeatedly because that can carry again. For
    // example 0x1FFFF becomes 0x10000, then 0x0001, and the function returns 0xFFFE.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

int openDatagramSocket(int family)
{
    // SOCK_CLOEXEC keeps the socket from being inherited by ping programs that other pool threads
    // may start meanwhile.
    return ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, family == AF_INET6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
}

// These errors mean the system does not offer such a socket, so the automatic method moves on to a
// program. Other errors, such as running out of descriptors, are reported instead.
bool notPermitted(int error)
{
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == EAFNOSUPPORT;
}

sockaddr_storage socketAddress(const QHostAddress& address, socklen_t* size)
{
    sockaddr_storage target{};
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* sin6 = reinterpret_cast<sockaddr_in6*>(&target);
        sin6->sin6_family = AF_INET6;
        const Q_IPV6ADDR raw = address.toIPv6Address();
        std::memcpy(&sin6->sin6_addr, raw.c, 16);
        sin6->sin6_scope_id = address.scopeId().toUInt();
        *size = sizeof(sockaddr_in6);
    } else {
        auto* sin = reinterpret_cast<sockaddr_in*>(&target);
        sin->sin_family = AF_INET;
        // Qt gives the IPv4 address as a number in host order, so it needs htonl. The IPv6 bytes
        // above are already in network order.
        sin->sin_addr.s_addr = htonl(address.toIPv4Address());
        *size = sizeof(sockaddr_in);
    }
    return target;
}

/// One echo to each of `targets` through ICMP datagram sockets (`fd4` and
/// `fd6`, one per family; -1 where no target needs it), all in flight at
/// once. The kernel fills in each socket's identifier and hands a socket
/// only the replies to it; the sequence number tells the targets apart.
QList<PingReply> pingDatagram(const QList<QHostAddress>& targets, int fd4, int fd6, int timeoutMs)
{
    // Each target starts as unanswered and unsent. sentAt stays -1 when sending fails, and the
    // receiving loop relies on that to ignore answers for such a target.
    QList<PingReply> replies(targets.size(), noReply());
    QList<qint64> sentAt(targets.size(), -1);
    // The upper bound is exclusive, so base is at most 0x7FFE and more than 32,000 targets fit
    // before the 16-bit sequence wraps.
    const quint16 base = quint16(QRandomGenerator::global()->bounded(1, 0x7FFF));
    QElapsedTimer clock;
    clock.start();
    int waiting = 0;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const bool v6 = targets[i].protocol() == QAbstractSocket::IPv6Protocol;
        const quint16 sequence = quint16(base + i);
        unsigned char packet[64] = {};
        // Only the type is set in the first two bytes; the code stays 0. Bytes 4 and 5 are the
        // identifier and stay zero for the kernel to fill in.
        packet[0] = v6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
        packet[6] = quint8(sequence >> 8);
        packet[7] = quint8(sequence & 0xFF);
        for (std::size_t k = 8; k < sizeof packet; ++k)
            packet[k] = quint8(k);
        // The ICMPv6 checksum also covers the source and destination addresses, and the kernel
        // computes it.
        if (!v6) {
            const quint16 sum = checksum(packet, sizeof packet);
            packet[2] = quint8(sum >> 8);
            packet[3] = quint8(sum & 0xFF);
        }
        socklen_t size = 0;
        sockaddr_storage target = socketAddress(targets[i], &size);
        if (::sendto(v6 ? fd6 : fd4, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&target), size) < 0) {
            const int e = errno;
            // An unreachable network or host counts as no reply, like a silent one. Other failures
            // become errors for this target only, and neither case is waited for.
            if (e != ENETUNREACH && e != EHOSTUNREACH && e != EHOSTDOWN)
                replies[i] = failure(QStringLiteral("sendto: %1").arg(QString::fromLocal8Bit(std::strerror(e))));
            continue;
        }
        sentAt[i] = clock.nsecsElapsed();
        ++waiting;
    }
    while (waiting > 0) {
        // One deadline covers the whole batch, counted from before the first send. Each round
        // waits only for what is left of it, so stray packets cannot prolong the wait.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        // poll ignores a negative descriptor and reports no events for it, so an unused family
        // needs no special case.
        pollfd polled[2] = {{fd4, POLLIN, 0}, {fd6, POLLIN, 0}};
        const int ready = ::poll(polled, 2, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        for (const pollfd& p : polled) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLERR)))
                continue;
            unsigned char answer[1500];
            // poll may have woken for an error with no packet to read, so the call must not block.
            // One packet is read per socket and round; further ones make the next poll return at
            // once.
            const ssize_t got = ::recv(p.fd, answer, sizeof answer, MSG_DONTWAIT);
            // An ICMP error queued for the socket (host unreachable) reads as
            // an error: that target stays without a reply.
            if (got < 8)
                continue;
            // The first byte is compared as the ICMP type, so the data must begin at the ICMP
            // header with no IP header before it.
            const quint8 expected = p.fd == fd6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
            // Undoes the numbering used for sending. With base 1000 the third target was sent
            // 1002, and 1002 - 1000 gives index 2. A sequence below base wraps to a large number,
            // such as 999 to 65535, and normally fails the range test.
            const quint16 index = quint16(quint16(answer[6] << 8 | answer[7]) - base);
            // The last condition drops duplicate answers; counting one twice would lower waiting
            // too far and end the loop while other targets are still open.
            if (answer[0] != expected || index >= targets.size() || sentAt[index] < 0 ||
                replies[index].outcome != PingReply::Outcome::NoReply)
                continue;
            replies[index] = PingReply{PingReply::Outcome::Reply, (clock.nsecsElapsed() - sentAt[index]) / 1000, QString()};
            --waiting;
        }
    }
    return replies;
}

#endif

/// A ping program started with the C locale, so its output parses the same
/// everywhere.
std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    // The two streams must stay apart: ping's reply time is read from standard output, fping's
    // summary from standard error.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(env);
    process->start(program, args);
    return process;
}

/// Waits for a started ping program; false when it did not start or had to
/// be killed (`reply` then says which).
bool finishProgram(QProcess& process, int timeoutMs, PingReply* reply)
{
    if (!process.waitForStarted(5000)) {
        *reply = failure(QStringLiteral("cannot start %1: %2").arg(process.program(), process.errorString()));
        return false;
    }
    // The program is given its own time-out plus five seconds, so normally it ends by itself and
    // can still report. With 2000 ms that is 7 seconds, after up to 5 for starting.
    if (!process.waitForFinished(timeoutMs + 5000)) {
        process.kill();
        // Gives the killed process a moment to end before its QProcess is destroyed.
        process.waitForFinished(1000);
        *reply = noReply();
        return false;
    }
    return true;
}

/// Starts one echo through the system's ping program. The address is
/// numeric by now and goes as one argument after "--", so it can never be
/// an option.
std::unique_ptr<QProcess> startPingProgram(const QString& program, const QHostAddress& address, int timeoutMs)
{
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    // Rounded up to whole seconds for -W, and at least 1: 2000 gives 2, 2001 gives 3, and 0 gives
    // 1. Windows takes the milliseconds directly.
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
    return startProgram(program, args);
}

/// The outcome of a ping program started by `startPingProgram`.
PingReply pingProgramReply(QProcess& process, int timeoutMs)
{
    PingReply reply;
    if (!finishProgram(process, timeoutMs, &reply))
        return reply;
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Not static: a ping may still run on its pool thread while the process
    // exits, and a static made then is destroyed twice by the exit handlers.
    const QRegularExpression time(QStringLiteral("time\\s*([=<])\\s*([0-9]+(?:\\.[0-9]+)?)\\s*ms"));
    const QRegularExpressionMatch m = time.match(out);
    if (m.hasMatch()) {
        // "time<1ms" gives only an upper bound and is recorded as 0; "time=12.5 ms" becomes 12500
        // microseconds.
        const qint64 micros = m.captured(1) == QLatin1String("<") ? 0 : qint64(m.captured(2).toDouble() * 1000.0);
        return PingReply{PingReply::Outcome::Reply, micros, QString()};
    }
    // Exit status 1 is "sent, nothing came back"; anything else is an error.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1)
        return noReply();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return failure(err.isEmpty() ? QStringLiteral("ping exited with status %1").arg(process.exitCode()) : err);
}

QString pingProgramPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ping"));
}

PingReply noProgram()
{
    return failure(QStringLiteral("no ICMP datagram socket allowed and no ping program found"));
}

/// One echo to each target through the system's ping program, all started
/// at once.
QList<PingReply> pingPrograms(const QList<QHostAddress>& targets, int timeoutMs)
{
    const QString program = pingProgramPath();
    if (program.isEmpty())
        return QList<PingReply>(targets.size(), noProgram());
    std::vector<std::unique_ptr<QProcess>> running;
    for (const QHostAddress& target : targets)
        running.push_back(startPingProgram(program, target, timeoutMs));
    QList<PingReply> replies;
    // Collected in starting order, so replies line up with targets. The later processes run on
    // while an earlier one is waited for, so the waits overlap rather than add up.
    for (auto& process : running)
        replies << pingProgramReply(*process, timeoutMs);
    return replies;
}

/// One echo to each target through a single `fping` process. Its summary
/// lines ("ADDRESS : 0.05" or "ADDRESS : -") name the targets as given,
/// and the targets are numeric, so none of them can be an option.
QList<PingReply> pingFping(const QString& program, const QList<QHostAddress>& targets, int timeoutMs)
{
    // -t takes milliseconds, like timeoutMs; zero or less is raised to 1.
    QStringList args{QStringLiteral("-C"), QStringLiteral("1"), QStringLiteral("-q"), QStringLiteral("-t"),
                     QString::number(std::max(1, timeoutMs)), QStringLiteral("-i"), QStringLiteral("1")};
    // Several names can resolve to one address, which fping is then given once. For targets A, B,
    // A the map holds A with 0 and 2 and B with 1, so A's answer reaches both places.
    QHash<QString, QList<qsizetype>> indexes;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString numeric = targets[i].toString();
        if (!indexes.contains(numeric))
            args << numeric;
        indexes[numeric] << i;
    }
    std::unique_ptr<QProcess> process = startProgram(program, args);
    PingReply failed;
    if (!finishProgram(*process, timeoutMs, &failed))
        return QList<PingReply>(targets.size(), failed);
    QList<PingReply> replies(targets.size(), noReply());
    const QString report = QString::fromLocal8Bit(process->readAllStandardError());
    int understood = 0;
    for (const QString& line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The spaces around the colon matter: an IPv6 address has colons of its own. The text
        // before it may be padded, hence the trimming below.
        const qsizetype colon = line.indexOf(QLatin1String(" : "));
        if (colon < 0)
            continue;
        const auto found = indexes.constFind(line.left(colon).trimmed());
        if (found == indexes.constEnd())
            continue;
        // Counted before the value is looked at, so a "-" line also shows that fping worked. Its
        // target keeps the initial no-reply outcome.
        ++understood;
        const QString value = line.mid(colon + 3).trimmed().section(QLatin1Char(' '), 0, 0);
        bool isNumber = false;
        const double ms = value.toDouble(&isNumber);
        if (!isNumber)
            continue;
        // fping reports milliseconds, so 0.05 is stored as 50 microseconds.
        for (qsizetype i : found.value())
            replies[i] = PingReply{PingReply::Outcome::Reply, qint64(ms * 1000.0), QString()};
    }
    // Exit status 0 or 1 is "all answered" or "some did not"; anything else
    // without a line per target means fping itself failed.
    if (understood == 0 && process->exitCode() > 1) {
        const QString err = report.trimmed();
        return QList<PingReply>(targets.size(),
                                failure(err.isEmpty() ? QStringLiteral("fping exited with status %1").arg(process->exitCode())
                                                      : err));
    }
    return replies;
}

} // namespace

// Finds out by opening such a socket and closing it again; nothing is sent. It tells nothing about
// IPv6.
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
    // The batch stores an outcome under every address it was given, failed look-ups included, so
    // the key is present.
    return pingManyBlocking({address}, timeoutMs, method).value(address);
}

QHash<QString, PingReply> Ping::pingManyBlocking(const QStringList& addresses, int timeoutMs, Method method)
{
    QHash<QString, PingReply> outcomes;
    // pinged and targets grow together, and the final loop needs them the same length and order.
    // Names that fail to resolve enter neither.
    QStringList pinged;
    QList<QHostAddress> targets;
    for (const QString& address : addresses) {
        if (outcomes.contains(address) || pinged.contains(address))
            continue;
        QString error;
        // Look-ups run one after another before any echo is sent, so slow ones add up and are not
        // limited by timeoutMs.
        const std::optional<QHostAddress> resolved = resolve(address, &error);
        if (!resolved) {
            outcomes.insert(address, failure(error));
            continue;
        }
        pinged << address;
        targets << *resolved;
    }
    // Returning here also keeps an empty reply list meaningful: below it can only mean "not pinged
    // yet", never "no targets".
    if (targets.isEmpty())
        return outcomes;

    QList<PingReply> replies;
#ifdef Q_OS_UNIX
    if (method == Method::Automatic || method == Method::DatagramSocket) {
        const bool anyV4 = std::any_of(targets.begin(), targets.end(), [](const QHostAddress& a) {
            return a.protocol() != QAbstractSocket::IPv6Protocol;
        });
        const bool anyV6 = std::any_of(targets.begin(), targets.end(), [](const QHostAddress& a) {
            return a.protocol() == QAbstractSocket::IPv6Protocol;
        });
        const int fd4 = anyV4 ? openDatagramSocket(AF_INET) : -1;
        // errno is saved straight after each attempt because the next call may overwrite it.
        const int e4 = errno;
        const int fd6 = anyV6 ? openDatagramSocket(AF_INET6) : -1;
        const int e6 = errno;
        // Every family in the batch must have its socket. If IPv4 opens but a needed IPv6 socket
        // does not, nothing is sent this way and the whole batch goes on together.
        const bool opened = (!anyV4 || fd4 >= 0) && (!anyV6 || fd6 >= 0);
        if (opened)
            replies = pingDatagram(targets, fd4, fd6, timeoutMs);
        if (fd4 >= 0)
            ::close(fd4);
        if (fd6 >= 0)
            ::close(fd6);
        // IPv4's error comes first when both failed. When the sockets opened, this value is stale,
        // but then it is not used.
        const int e = anyV4 && fd4 < 0 ? e4 : e6;
        // With the automatic method a refused socket leaves replies empty, which lets the programs
        // below have their turn. When the socket was asked for explicitly, any failure is final.
        if (!opened && (method == Method::DatagramSocket || !notPermitted(e)))
            replies = QList<PingReply>(
                targets.size(), failure(QStringLiteral("ICMP socket: %1").arg(QString::fromLocal8Bit(std::strerror(e)))));
    }
#else
    if (method == Method::DatagramSocket)
        replies = QList<PingReply>(targets.size(), failure(QStringLiteral("ICMP datagram sockets are not available here")));
#endif
    // An explicit Fping request ends in an error if the program is absent; the automatic method
    // leaves replies empty and goes on to ping.
    if (replies.isEmpty() && method != Method::Program) {
        const QString fping = QStandardPaths::findExecutable(QStringLiteral("fping"));
        if (!fping.isEmpty())
            replies = pingFping(fping, targets, timeoutMs);
        else if (method == Method::Fping)
            replies = QList<PingReply>(targets.size(), failure(QStringLiteral("no fping program found")));
    }
    if (replies.isEmpty())
        replies = pingPrograms(targets, timeoutMs);
    for (qsizetype i = 0; i < pinged.size(); ++i)
        outcomes.insert(pinged[i], replies[i]);
    return outcomes;
}

void Ping::startMany(const QStringList& addresses, QObject* context,
                     std::function<void(const QHash<QString, PingReply>&)> done, int timeoutMs)
{
    // The pointer is tested on the application's thread just before done is called. context must
    // live on that thread too, or it could be destroyed between the test and the call.
    QPointer<QObject> guard(context);
    pingPool().start([addresses, guard, done = std::move(done), timeoutMs] {
        const QHash<QString, PingReply> outcomes = pingManyBlocking(addresses, timeoutMs);
        // The application object may already be gone when a slow ping ends during shutdown; the
        // outcome is then dropped.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // Queued to the application object, so done runs from that thread's event loop and not on
        // the pool thread.
        QMetaObject::invokeMethod(
            app, [guard, done, outcomes] {
                if (guard)
                    done(outcomes);
            },
            Qt::QueuedConnection);
    });
}

void Ping::start(const QString& address, QObject* context, std::function<void(const PingReply&)> done, int timeoutMs)
{
    QPointer<QObject> guard(context);
    // Hands over its result as startMany does, with the same condition on context. Each call takes
    // up a pool thread until its ping ends, so many single pings queue behind the pool's limit,
    // while a batch needs one thread.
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
