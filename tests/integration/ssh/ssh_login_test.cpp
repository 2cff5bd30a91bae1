// Logging in to a real sshd: each method of the engine's order, and the failures.
#include "ssh_test_support.h"

#include "platform/ssh/ssh_prompt_request.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::test;

TEST(SshLogin, PasswordLoginRunsACommandWithItsOutputAndExitStatus)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshClient client;
    SshError error;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts")), &error))
        << error.message.toStdString();

    const SshExecResult result = execAndWait(client, "echo out-$(whoami); echo noise >&2; exit 7");
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.output, "out-" + SshTestUser::get().name.toUtf8() + "\n");
    EXPECT_EQ(result.exitStatus, 7);
}
