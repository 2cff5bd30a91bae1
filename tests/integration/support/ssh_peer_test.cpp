// The sshd fixture itself, proven with OpenSSH's own client.
#include "support/ssh_peer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::test;

namespace {

QStringList commonOptions(const SshPeer& peer)
{
    // With /dev/null as known_hosts every peer is a new host, accepted without a question, and the
    // developer's own file stays as it is. LogLevel=ERROR silences the warning about the added
    // key.
    return {QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=no"),
            QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"),
            QStringLiteral("-o"), QStringLiteral("LogLevel=ERROR"),
            QStringLiteral("-p"), QString::number(peer.port())};
}

QString runSsh(const QStringList& args, const QProcessEnvironment& env, int* exitCode)
{
    QProcess ssh;
    ssh.setProcessEnvironment(env);
    ssh.start(QStringLiteral("ssh"), args);
    // ssh sees the end of its input at once and does not wait for more.
    ssh.closeWriteChannel();
    if (!ssh.waitForFinished(20000)) {
        // -1 marks a timeout, as ssh's own exit codes run from 0 to 255.
        ssh.kill();
        *exitCode = -1;
        return {};
    }
    *exitCode = ssh.exitCode();
    return QString::fromUtf8(ssh.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(SshPeerFixture, OpenSshLogsInByKeyAndByPassword)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    const SshTestUser& user = SshTestUser::get();
    const QString target = user.name + QStringLiteral("@127.0.0.1");

    int exitCode = 0;
    // BatchMode forbids password prompts, so only a key can succeed. No local shell is involved:
    // $(whoami) is expanded on the host.
    const QString byKey = runSsh(commonOptions(peer) + QStringList{
        QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-i"), user.keyEd25519,
        target, QStringLiteral("echo key-$(whoami)")}, QProcessEnvironment::systemEnvironment(), &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(byKey, QStringLiteral("key-") + user.name);

    // Password through an askpass program that reads it from the environment.
    QTemporaryDir dir;
    const QString askpass = dir.filePath(QStringLiteral("askpass"));
    QFile script(askpass);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$ORVANE_TEST_PASSWORD\"\n");
    script.close();
    // ssh runs the askpass file as a program, so it needs the execute bit.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
    // "force" makes ssh use askpass even with a terminal or without a display.
    env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    env.insert(QStringLiteral("ORVANE_TEST_PASSWORD"), user.password);
    // Each pass allows a single method, and public keys are off, so neither the other method nor a
    // key of the local account can make it succeed.
    for (const QString& method : {QStringLiteral("password"), QStringLiteral("keyboard-interactive")}) {
        const QString byPassword = runSsh(commonOptions(peer) + QStringList{
            QStringLiteral("-o"), QStringLiteral("PubkeyAuthentication=no"),
            QStringLiteral("-o"), QStringLiteral("PreferredAuthentications=") + method,
            target, QStringLiteral("echo pw-ok")}, env, &exitCode);
        EXPECT_EQ(exitCode, 0) << method.toStdString();
        EXPECT_EQ(byPassword, QStringLiteral("pw-ok")) << method.toStdString();
    }

    env.insert(QStringLiteral("ORVANE_TEST_PASSWORD"), QStringLiteral("wrong"));
    runSsh(commonOptions(peer) + QStringList{QStringLiteral("-o"), QStringLiteral("PubkeyAuthentication=no"),
                                             QStringLiteral("-o"), QStringLiteral("NumberOfPasswordPrompts=1"),
                                             target, QStringLiteral("true")}, env, &exitCode);
    // 255 is ssh's code for its own errors; had the login worked, `true` would have given 0.
    EXPECT_EQ(exitCode, 255);
}

TEST(SshPeerFixture, SeveralInstancesRunAtOnceAndStopByPid)
{
    SshPeer a, b;
    ORVANE_START_PEER(a);
    ORVANE_START_PEER(b);
    EXPECT_NE(a.port(), b.port());
    // Read before stop(), while the process is sure to be the peer's.
    const qint64 pid = a.pid();
    a.stop();
    EXPECT_FALSE(SshPeer::processAlive(pid));
    EXPECT_TRUE(b.running());
}
