/*
 * Runs the current GoogleTest test a second time, in a child of the same binary inside a new
 * network namespace. The variable put in the child's environment is what makes the child run the
 * test body instead of starting a child of its own. The parent then judges the child by its exit
 * status and its output.
 */
#include "support/isolated_network.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {
const char* const insideVariable = "ORVANE_ISOLATED_NETWORK";
} // namespace

bool insideIsolatedNetwork()
{
    return qEnvironmentVariableIsSet(insideVariable);
}

void runInIsolatedNetwork(IsolatedLoopback loopback)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                                      QString::fromUtf8(info->name()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(insideVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString setting = loopback == IsolatedLoopback::Silent
                                ? QStringLiteral("net.ipv4.icmp_echo_ignore_all=1")
                                : QStringLiteral("net.ipv4.ping_group_range='0 2147483647'");
    // sh takes the first argument after the script as $0 and the next as $1, so exec runs this
    // binary with the filter. The && chain ends the child with an error if ip or sysctl fails.
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("ip link set lo up && sysctl -qw %1 && exec \"$0\" \"$1\"").arg(setting),
                 QCoreApplication::applicationFilePath(), filter});
    if (!child.waitForFinished(120000)) {
        child.kill();
        ADD_FAILURE() << "the test did not end inside its network namespace";
        return;
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also exits with 0, so the exit code alone does not prove a pass.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace orvane::test
