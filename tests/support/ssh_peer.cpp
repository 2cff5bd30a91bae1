/*
 * Controls a real sshd through the ssh-peer shell script, whose key=value output supplies the test
 * user, the port and the process ID. start() first makes sure the shared test user exists, then
 * lets the script launch a server in the peer's temporary folder. From then on the server is known
 * only by m_pid, so stopping it, crashing it and dropping its connections work with signals and
 * /proc, which ties this code to Linux. An m_pid of 0 means that no server is running.
 */
#include "support/ssh_peer.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <cstdlib>

namespace orvane::test {

namespace {

QString readFileTrimmed(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Runs the script and waits up to a minute. `error` is written only on failure, and `out` is left
// alone when the wait fails.
bool runScript(const QStringList& args, QString* out, QString* error)
{
    QProcess process;
    process.start(QStringLiteral("bash"), QStringList{scriptPath(QStringLiteral("ssh-peer"))} + args);
    if (!process.waitForFinished(60000)) {
        *error = QStringLiteral("ssh-peer did not finish");
        process.kill();
        return false;
    }
    *out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = QStringLiteral("ssh-peer failed");
        return false;
    }
    return true;
}

// Matching the key together with "=" keeps similar keys apart: "key_ed25519" does not match the
// line "key_ed25519_passphrase=...". A missing key gives an empty string.
QString field(const QString& output, const QString& key)
{
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// A port the kernel picked: bind to 0, read it back, release it for sshd.
int kernelPickedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Every process below `root`, read from /proc.
QList<qint64> descendants(qint64 root)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QString stat = readFileTrimmed(QStringLiteral("/proc/%1/stat").arg(pid));
        // The command name is in parentheses and may hold spaces; ppid follows the state.
        const int close = stat.lastIndexOf(QLatin1Char(')'));
        // For "812 (my prog) S 640 ...", `close` is 12, the text from index 14 is "S 640 ..." and
        // rest.at(1) is the parent, 640. A process that ended meanwhile has an empty stat, which
        // gives a single part and is skipped.
        const QStringList rest = stat.mid(close + 2).split(QLatin1Char(' '));
        if (rest.size() > 1)
            children.insert(rest.at(1).toLongLong(), pid);
    }
    QList<qint64> result;
    // Walks the tree breadth first from the one snapshot above, so parents come before their
    // children. `root` itself is not in the result, nor are processes forked after the snapshot.
    QList<qint64> queue{root};
    while (!queue.isEmpty()) {
        const qint64 pid = queue.takeFirst();
        for (qint64 child : children.values(pid)) {
            result.append(child);
            queue.append(child);
        }
    }
    return result;
}

} // namespace

QString scriptPath(const QString& name)
{
    return QStringLiteral(ORVANE_SOURCE_DIR "/scripts/") + name;
}

const SshTestUser& SshTestUser::get(QString* error)
{
    static SshTestUser user;
    static QString setupError;
    static bool done = false;
    if (!done) {
        // Set before the script runs, so a failed setup is not tried again: later calls return the
        // same empty user and the same error.
        done = true;
        QString out;
        if (runScript({QStringLiteral("setup")}, &out, &setupError)) {
            user.name = field(out, QStringLiteral("user"));
            user.password = readFileTrimmed(field(out, QStringLiteral("password_file")));
            user.home = field(out, QStringLiteral("home"));
            user.keyEd25519 = field(out, QStringLiteral("key_ed25519"));
            user.keyEd25519Passphrase = field(out, QStringLiteral("key_ed25519_passphrase"));
            user.passphrase = field(out, QStringLiteral("key_ed25519_passphrase_text"));
            user.keyRsaPem = field(out, QStringLiteral("key_rsa_pem"));
            user.keyEcdsa = field(out, QStringLiteral("key_ecdsa"));
            if (user.password.isEmpty()) {
                setupError = QStringLiteral("test user has no password");
                // Callers recognise a failed setup by the empty name, so a missing password has to
                // clear it.
                user.name.clear();
            }
        }
    }
    if (error)
        *error = setupError;
    return user;
}

SshPeer::SshPeer() = default;

SshPeer::~SshPeer()
{
    stop();
}

// m_pid is overwritten on success, so a running server has to be stopped before another start.
bool SshPeer::start(const QStringList& extraConfig)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    if (SshTestUser::get(&m_error).name.isEmpty())
        return false;
    // The port is released between picking and sshd's bind; retry the rare collision.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = kernelPickedPort();
        QString out;
        if (runScript(QStringList{QStringLiteral("start"), m_dir.path(), QString::number(port)} + extraConfig,
                      &out, &m_error)) {
            m_port = field(out, QStringLiteral("port")).toInt();
            m_pid = field(out, QStringLiteral("pid")).toLongLong();
            return m_port > 0 && m_pid > 0;
        }
        // Other errors would come back with a new port too, so they end the loop at once and leave
        // the script's message in m_error.
        if (!m_error.contains(QStringLiteral("Address already in use")))
            return false;
    }
    return false;
}

void SshPeer::stop()
{
    // Besides sparing useless work, this check matters because kill() with PID 0 would signal the
    // test's own process group.
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    // The server was launched by the script and is no QProcess here, so its end is polled: 200
    // rounds of 10 ms, about two seconds at most.
    for (int i = 0; i < 200 && processAlive(m_pid); ++i)
        QThread::msleep(10);
    m_pid = 0;
}

// The descendants are listed while the listener still lives. Once it is dead, its children get
// another parent and could not be found below m_pid.
void SshPeer::kill()
{
    if (m_pid <= 0)
        return;
    // The listener first (no new connections), then every process it forked
    // for the sessions, so established connections drop as on a crashed host.
    const QList<qint64> children = descendants(m_pid);
    ::kill(pid_t(m_pid), SIGKILL);
    for (qint64 child : children)
        ::kill(pid_t(child), SIGKILL);
    // Makes the stop() in the destructor do nothing, so a reused PID is not signalled.
    m_pid = 0;
}

int SshPeer::dropConnections()
{
    if (m_pid <= 0)
        return 0;
    const QList<qint64> children = descendants(m_pid);
    for (qint64 child : children)
        ::kill(pid_t(child), SIGKILL);
    // Counts processes, not connections: sshd may use more than one process for a connection.
    // m_pid is kept, as the listener goes on running.
    return int(children.size());
}

bool SshPeer::processAlive(qint64 pid)
{
    // Signal 0 delivers nothing and only checks that the process can be signalled. A zombie passes
    // this check, so its state is read next.
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    const QString stat = readFileTrimmed(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(QLatin1Char(')'));
    // In "812 (sshd) Z 1", `close` is 9 and the state letter is at index 11. An unreadable stat
    // counts as alive, because the signal check has just succeeded.
    return close < 0 || stat.mid(close + 2, 1) != QStringLiteral("Z");
}

QString SshPeer::readLog() const
{
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace orvane::test
