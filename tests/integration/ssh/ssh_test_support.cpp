/*
 * Builds options and endpoints for the test user on a loopback sshd, and turns the client's
 * signals and callbacks into calls that wait for an outcome. A test passes such options to
 * connectAndWait and then runs commands on the same client with execAndWait. The waits have a
 * limit, so a silent server ends in a "timed out" text. The agent stands apart: start() must
 * succeed before add(), which finds it by the socket path set there.
 */
#include "ssh_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace orvane::test {

using namespace orvane::platform;

bool logShows(const SshPeer& peer, const QString& text)
{
    // The log is read anew at each check, as sshd goes on writing to it.
    return waitUntil([&] { return peer.readLog().contains(text); }, 5000);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SshConnectOptions passwordOptions(const SshPeer& peer, const QString& knownHosts)
{
    const SshTestUser& user = SshTestUser::get();
    SshConnectOptions options;
    options.target.host = QStringLiteral("127.0.0.1");
    options.target.port = quint16(peer.port());
    options.target.credentials.user = user.name;
    options.target.credentials.password = user.password;
    options.target.credentials.keyboardInteractive = false;
    options.knownHostsPath = knownHosts;
    options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    return options;
}

SshEndpoint keyEndpoint(const SshPeer& peer, const QString& keyFile, const QByteArray& passphrase)
{
    SshEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = quint16(peer.port());
    endpoint.credentials.user = SshTestUser::get().name;
    endpoint.credentials.keyboardInteractive = false;
    endpoint.credentials.keys.append({readFile(keyFile), passphrase});
    return endpoint;
}

SshEndpoint passwordEndpoint(const SshPeer& peer)
{
    SshEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = quint16(peer.port());
    endpoint.credentials.user = SshTestUser::get().name;
    endpoint.credentials.password = SshTestUser::get().password;
    endpoint.credentials.keyboardInteractive = false;
    return endpoint;
}

bool connectAndWait(SshClient& client, const SshConnectOptions& options, SshError* error)
{
    bool done = false;
    bool ok = false;
    QObject::connect(&client, &SshClient::connected, &client, [&] { done = ok = true; });
    QObject::connect(&client, &SshClient::failed, &client, [&](const SshError& e) {
        done = true;
        if (error)
            *error = e;
    });
    client.connectToHost(options);
    // On a timeout the result stays false and the text replaces what `error` held; on success
    // `error` is left untouched.
    if (!waitUntil([&] { return done; }, 30000) && error)
        *error = {SshError::Kind::Other, QStringLiteral("timed out"), 0};
    return ok;
}

SshExecResult execAndWait(SshClient& client, const QByteArray& command)
{
    SshExecResult result;
    bool done = false;
    client.exec(command, nullptr, [&](const SshExecResult& r) {
        result = r;
        done = true;
    });
    if (!waitUntil([&] { return done; }))
        result.error = QStringLiteral("timed out");
    return result;
}

SshAgentProcess::~SshAgentProcess()
{
    // The agent is asked to end and killed only after five seconds. m_dir is declared before
    // m_process and so outlives it.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

bool SshAgentProcess::start()
{
    m_socket = m_dir.filePath(QStringLiteral("agent.sock"));
    // -D keeps ssh-agent in the foreground, so m_process is the agent itself and terminate()
    // reaches it.
    m_process.start(QStringLiteral("ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), m_socket});
    if (!m_process.waitForStarted(10000))
        return false;
    // A started process may not have bound its socket yet, and ssh-add would find nothing to talk
    // to.
    return waitUntil([&] { return QFile::exists(m_socket); }, 10000);
}

bool SshAgentProcess::add(const QString& keyFile)
{
    QProcess add;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for this ssh-add only; the test's own environment does not change.
    env.insert(QStringLiteral("SSH_AUTH_SOCK"), m_socket);
    add.setProcessEnvironment(env);
    add.start(QStringLiteral("ssh-add"), {QStringLiteral("-q"), keyFile});
    return add.waitForFinished(20000) && add.exitCode() == 0;
}

} // namespace orvane::test
