/*
 * Lets a benchmark run the whole application in its own process, drive it and measure it.
 * startApplication comes first, since it opens the store and starts the services before a key and
 * a host are added. The caller then opens sessions and waits in spin, with hasPrompt or
 * screenShows as the condition. The figures come from Linux's /proc, getrusage and the allocator;
 * they are read afresh on each call and nothing is kept between calls, so growth is the difference
 * of two readings.
 */
#include "app_bench.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/instance/allocator_pools.h"
#include "view/desktop/startup/app_startup.h"
#include "view/desktop/home/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvane::bench {

namespace {

/// The number after `key` in /proc/self/status, -1 when missing.
long statusField(const QString& pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The key is passed with its colon, so that it matches the whole field name. "VmRSS:    5120
    // kB" leaves "5120 kB" after the key, and its first word gives 5120.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

std::unique_ptr<view::MainWindow> startApplication(bool carouselSeen)
{
    platform::limitAllocatorPools();
    platform::releaseFreedMemoryPeriodically(QCoreApplication::instance());
    core::HiveHelper::instance().initHive();
    core::registerRecordAdapters();
    if (carouselSeen) {
        // A failed write is only reported; the application still starts.
        if (const core::StoreStatus seen = core::HiveHelper::instance().put(); !seen.ok())
            std::fprintf(stderr, "cannot record the what's-new carousel as seen: %s\n", qPrintable(seen.error()));
    }
    view::startServices();
    return view::openMainWindow();
}

bool storeKeyHost(const core::HostModel& host, const QString& certificateId, const QString& keyFile)
{
    core::CertificateServiceLogic& certificates = core::CertificateServiceLogic::instance();
    // A certificate already stored under this id is kept and keyFile is not even opened, so a
    // later call with another key file still logs in with the first key.
    if (!certificates.getCertificateById(certificateId)) {
        QFile key(keyFile);
        if (!key.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read the key %s\n", qPrintable(keyFile));
            return false;
        }
        core::CertificateModel cert;
        cert.id = certificateId;
        cert.name = certificateId;
        cert.privateKey = QString::fromUtf8(key.readAll());
        if (const core::StoreStatus status = certificates.addCertificate(cert); !status.ok()) {
            std::fprintf(stderr, "cannot store the key: %s\n", qPrintable(status.error()));
            return false;
        }
    }
    // The copy's certificate and connection type replace whatever the caller set in host. If
    // storing the host fails, the certificate stays stored and the next call finds it.
    core::HostModel stored = host;
    stored.certificateId = certificateId;
    stored.connectionType = core::HostModel::ConnectionType::storedKey;
    if (const core::StoreStatus status = core::HostServiceLogic::instance().addHost(stored); !status.ok()) {
        std::fprintf(stderr, "cannot store the host %s: %s\n", qPrintable(host.id), qPrintable(status.error()));
        return false;
    }
    return true;
}

bool spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick; // wakes the loop even when nothing else happens
    tick.start(2);
    // The condition is tested before the clock, so one that already holds succeeds without
    // handling any event, even with a time-out of 0. A condition that is always false turns this
    // into a plain wait that keeps events running.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 2);
    }
    return true;
}

long rssKiB(const QString& pid)
{
    // A process that has ended gives -1, which would lower a sum over several processes; it counts
    // as 0 instead.
    return std::max(0L, statusField(pid, "VmRSS:"));
}

long heapInUseKiB()
{
#if defined(__GLIBC__)
    // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so
    // both are added.
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

int threadCount()
{
    // Unlike rssKiB, this passes on the -1 of an unreadable status.
    return int(statusField(QStringLiteral("self"), "Threads:"));
}

int openFdCount()
{
    // Without QDir::System the listing would leave out sockets and pipes.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

namespace {

/// Socket inodes of this process's network namespace: "tcp STATE local
/// remote" (TCP over IPv4 and IPv6) or "unix".
QHash<QString, QString> socketKinds()
{
    // Indexed by the kernel's TCP state number, which the table prints in hexadecimal: "0A" is 10,
    // LISTEN. Numbers past the end fall back to "?".
    static const char* const states[] = {"?", "ESTABLISHED", "SYN_SENT", "SYN_RECV", "FIN_WAIT1", "FIN_WAIT2",
                                         "TIME_WAIT", "CLOSE", "CLOSE_WAIT", "LAST_ACK", "LISTEN", "CLOSING"};
    QHash<QString, QString> kinds;
    for (const QString& table : {QStringLiteral("tcp"), QStringLiteral("tcp6")}) {
        QFile file(QStringLiteral("/proc/self/net/") + table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Row 0 holds the column titles. The empty piece after the last newline is dropped by the
        // field count below.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines.at(i).simplified().split(' ');
            if (f.size() < 10)
                continue;
            const int state = f.at(3).toInt(nullptr, 16);
            // Addresses are in hexadecimal with the port after the colon: "0100007F:0016" gives
            // 22.
            auto port = [](const QByteArray& address) { return address.mid(address.lastIndexOf(':') + 1).toInt(nullptr, 16); };
            kinds.insert(QString::fromLatin1(f.at(9)), QStringLiteral("tcp %1 :%2 -> :%3")
                                                        .arg(QLatin1String(states[state < 12 ? state : 0]))
                                                        .arg(port(f.at(1)))
                                                        .arg(port(f.at(2))));
        }
    }
    QFile unix(QStringLiteral("/proc/self/net/unix"));
    if (unix.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = unix.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // The inode is the seventh field; the path after it is missing for unnamed sockets, so
            // seven fields are enough.
            const QList<QByteArray> f = lines.at(i).simplified().split(' ');
            if (f.size() >= 7)
                kinds.insert(QString::fromLatin1(f.at(6)), QStringLiteral("unix"));
        }
    }
    return kinds;
}

} // namespace

QMap<QString, int> openFdKinds()
{
    // Taken before the descriptors are listed, so a socket opened in between is not found here and
    // counts as plain "socket".
    const QHash<QString, QString> sockets = socketKinds();
    QMap<QString, int> kinds;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        char buffer[512];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(name)).constData(), buffer, sizeof buffer);
        // readlink adds no terminating zero, hence the explicit length. A descriptor closed since
        // the listing, such as the one used for the listing itself, has no link left to read and
        // counts as "?".
        QString target = length > 0 ? QString::fromUtf8(buffer, length) : QStringLiteral("?");
        // "socket:[1234]" and "pipe:[1234]" by kind; files by path.
        if (target.startsWith(QLatin1String("socket:[")))
            target = sockets.value(target.mid(8).chopped(1), QStringLiteral("socket"));
        else if (target.startsWith(QLatin1String("pipe:")))
            target = QStringLiteral("pipe");
        ++kinds[target];
    }
    return kinds;
}

QMap<QString, long> rssByMapping()
{
    QMap<QString, long> kinds;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return kinds;
    QString kind;
    // Read whole: a /proc file says its size is 0, so atEnd() holds at once.
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    // Each mapping's first line sets the kind, and the "Rss:" line below it is added to that kind,
    // so mappings of the same name are summed. The test for "-" is needed because field names such
    // as "AnonHugePages:" also begin with a hexadecimal digit.
    for (const QByteArray& line : lines) {
        if (line.startsWith("Rss:")) {
            kinds[kind] += line.mid(4).trimmed().split(' ').value(0).toLong();
        } else if (!line.isEmpty() && std::isxdigit(uchar(line.at(0))) && line.contains('-')) {
            // A mapping's first line: "start-end perms offset dev inode [name]".
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The name may contain spaces, as in "/usr/lib/libx.so (deleted)", so the remaining
            // fields are joined again; this one ends up as "file libx.so (deleted)".
            kind = fields.size() > 5 ? QString::fromUtf8(fields.mid(5).join(' ')) : QStringLiteral("anonymous");
            if (kind.startsWith(QLatin1Char('/')))
                kind = QStringLiteral("file ") + kind.section(QLatin1Char('/'), -1);
        }
    }
    return kinds;
}

QMap<QString, int> threadNames()
{
    QMap<QString, int> names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread that ended after the listing can no longer be opened and is left out. Linux
        // keeps only 15 characters of a thread's name, so longer names appear cut.
        if (comm.open(QIODevice::ReadOnly))
            ++names[QString::fromUtf8(comm.readAll()).trimmed()];
    }
    return names;
}

double cpuSeconds()
{
    rusage usage{};
    // Covers all threads of this process but not its child processes. Two threads busy for one
    // second add two seconds, so a difference can exceed the time elapsed.
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool screenShows(core::TermModel* session, const QString& text)
{
    const platform::TerminalEmulator& t = session->terminal();
    // Only the last rows() lines are searched: with 1000 lines and 24 rows, 976 to 999. With fewer
    // lines than rows the start is held at 0. Each line is matched alone, so text wrapped over two
    // lines is not found.
    for (qint64 row = std::max<qint64>(0, t.lineCount() - t.rows()); row < t.lineCount(); ++row) {
        if (t.lineText(row).contains(text))
            return true;
    }
    return false;
}

bool hasPrompt(core::TermModel* session)
{
    // The status is tested first, so the screen is searched only once the session is connected.
    return session->status.value() == core::SessionStatus::Connected && screenShows(session, QStringLiteral("$"));
}

} // namespace orvane::bench
