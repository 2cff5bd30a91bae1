/*
 * Starts real PostgreSQL and nginx processes for the tests, each in its own temporary folder and
 * on a loopback port picked just before launch. PostgreSQL is handled through its command-line
 * tools, which all go through one helper that switches user when needed and keeps the error text.
 * nginx instead stays a direct child process, so the code writes its configuration, launches it
 * and polls the port until it answers. Both are stopped in their destructors, before the folders
 * they use are removed.
 */
#include "peers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace orvane::test {

namespace {
const QString pgBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
}

// Binds to port 0 so that the system assigns a port, then releases it when the probe goes out of
// scope. Returns 0 if no port could be bound.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

PostgresPeer::PostgresPeer() = default;

PostgresPeer::~PostgresPeer()
{
    // Immediate mode skips the orderly shutdown, which is fine for data that is about to be
    // deleted. -w waits until the server is down, so it no longer uses the folder when m_dir is
    // removed.
    if (m_running)
        run({pgBin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
            QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

// Runs one tool to its end and returns whether it exited with 0; otherwise m_error holds the
// command and its output. As root, "initdb -D x" becomes "runuser -u postgres -- initdb -D x",
// where "--" keeps runuser from reading the tool's options as its own.
bool PostgresPeer::run(const QStringList& command, QString* output)
{
    QStringList argv = command;
    QString program = argv.takeFirst();
    if (geteuid() == 0) {
        argv = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + argv;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    p.start(program, argv);
    // Also false when the program could not be started at all, not only after the two minutes have
    // passed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        m_error = command.join(u' ') + QStringLiteral(": did not finish");
        return false;
    }
    const QString out = QString::fromUtf8(p.readAll());
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = command.join(u' ') + QStringLiteral(": ") + out;
        return false;
    }
    return true;
}

bool PostgresPeer::start()
{
    if (!QFile::exists(pgBin + QStringLiteral("initdb"))) {
        m_error = QStringLiteral("PostgreSQL 15 is not installed (scripts/setup installs it)");
        return false;
    }
    // The temporary folder belongs to root and is closed to others, so it must change hands before
    // initdb runs as postgres.
    if (geteuid() == 0) {
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_dir.path()});
        chown.waitForFinished();
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!run({pgBin + QStringLiteral("initdb"), QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
            QStringLiteral("-U"), QStringLiteral("orvane"), QStringLiteral("-E"), QStringLiteral("UTF8"),
            QStringLiteral("--no-sync")}))
        return false;
    m_port = freeLoopbackPort();
    // -k puts the Unix socket in the temporary folder, so the server does not depend on write
    // access to the system's default socket folder.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c max_connections=200")
                                .arg(m_port)
                                .arg(m_dir.path());
    // -w returns only once the server accepts connections, so createDatabase() can follow at once.
    // -l sends the server's log to a file instead of the pipe that run() reads.
    if (!run({pgBin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
            m_dir.filePath(QStringLiteral("postgres.log")), QStringLiteral("-o"), options, QStringLiteral("-w"),
            QStringLiteral("start")}))
        return false;
    // Set only after a successful start, so the destructor never tries to stop a cluster that is
    // not running.
    m_running = true;
    return true;
}

QString PostgresPeer::createDatabase(const QString& name)
{
    if (!run({pgBin + QStringLiteral("createdb"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
            QString::number(m_port), QStringLiteral("-U"), QStringLiteral("orvane"), name}))
        return {};
    // No password is needed because initdb was told to trust connections. The name enters the
    // address unescaped, so it must be plain.
    return QStringLiteral("postgresql://orvane@127.0.0.1:%1/%2").arg(m_port).arg(name);
}

NginxPeer::NginxPeer() = default;

NginxPeer::~NginxPeer()
{
    // Asks nginx to end and allows it 10 seconds before killing it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

bool NginxPeer::start(const QString& serverBlock)
{
    if (!QFile::exists(QStringLiteral("/usr/sbin/nginx"))) {
        m_error = QStringLiteral("nginx is not installed (scripts/setup installs it)");
        return false;
    }
    m_port = freeLoopbackPort();
    QDir(m_dir.path()).mkpath(QStringLiteral("logs"));
    // Workers run as nobody when started by root: the folder must be theirs to enter.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QString block = serverBlock;
    block.replace(QStringLiteral("@PORT@"), QString::number(m_port));
    QFile conf(m_dir.filePath(QStringLiteral("nginx.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // "daemon off" keeps nginx as the child that m_process watches and terminates. All temporary
    // paths point into the test's folder, so no system folder has to be writable. The two-argument
    // arg() fills both places in one pass, so a percent sign with a digit inside the block is left
    // alone.
    conf.write(QStringLiteral("daemon off;\nworker_processes 2;\npid %1/nginx.pid;\nerror_log %1/logs/error.log;\n"
                              "events { worker_connections 4096; }\n"
                              "http {\n  access_log %1/logs/access.log;\n  client_body_temp_path %1/body;\n"
                              "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n"
                              "  scgi_temp_path %1/scgi;\n%2\n}\n")
                   .arg(m_dir.path(), block)
                   .toUtf8());
    conf.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/sbin/nginx"),
        {QStringLiteral("-p"), m_dir.path(), QStringLiteral("-c"), conf.fileName()});
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Each round first gives nginx 50 ms to exit, which it does on a bad configuration, and
    // reports its output as the error. Only while it is still running is a connection tried, so
    // another program on the port is less likely to be taken for nginx.
    while (t.elapsed() < 10000) {
        if (m_process.waitForFinished(50)) {
            m_error = QString::fromUtf8(m_process.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(200))
            return true;
    }
    m_error = QStringLiteral("nginx did not listen");
    return false;
}

} // namespace orvane::test
