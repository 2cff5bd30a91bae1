// The probe programs run here, under dash and under bash, and what they
// print is read back and checked against this machine's own figures.
#include "core/session/monitor/cpu_group.h"
#include "core/session/monitor/file_system_data.h"
#include "core/session/monitor/memory_model.h"
#include "core/session/monitor/monitor_scripts.h"
#include "core/session/monitor/network_stat_model.h"
#include "core/session/monitor/top_processes.h"
#include "machine_figures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::core;

namespace {

using test::runProgram;

// The script is passed as a single argument after -c, so it needs no quoting of its own. The
// shell's exit code is handed back through `status` when the caller asks for it.
QByteArray runScript(const QString& shell, const QByteArray& script, int* status = nullptr)
{
    return runProgram(shell, {QStringLiteral("-c"), QString::fromUtf8(script)}, status);
}

// Holds no state; the parameter is the name of the shell that runs the probes.
class Shells : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(Shells, EveryProbeReadsThisMachine)
{
    const QString shell = QString::fromLatin1(GetParam());
    ASSERT_FALSE(QStandardPaths::findExecutable(shell).isEmpty()) << GetParam();
    QString error;

    const auto memory = MemoryModel::fromJson(runScript(shell, MonitorScripts::memory()), &error);
    ASSERT_TRUE(memory) << error.toStdString();
    EXPECT_EQ(memory->total, test::meminfo("MemTotal:"));
    EXPECT_EQ(memory->swapTotal, test::meminfo("SwapTotal:"));
    EXPECT_EQ(memory->total, test::freeTotal());

    const auto cpu = CpuGroup::fromJson(runScript(shell, MonitorScripts::cpu()), &error);
    ASSERT_TRUE(cpu) << error.toStdString();
    EXPECT_EQ(cpu->cores.size(), test::nproc());
    EXPECT_NEAR(cpu->avg.user + cpu->avg.system + cpu->avg.idle, 100, 100); // iowait and others excluded
    EXPECT_GE(cpu->avg.usage, 0);
    EXPECT_LE(cpu->avg.usage, 100);

    const auto disk = FileSystemData::fromJson(runScript(shell, MonitorScripts::disk()), &error);
    ASSERT_TRUE(disk) << error.toStdString();
    const auto root = disk->getRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->size, test::dfRootSize());
    // The used figure is df's own, and the bar's share agrees with df's percentage
    // (which rounds up); size minus available would count reserved blocks as used.
    EXPECT_NEAR(double(root->used), double(test::dfRoot(QStringLiteral("used"))), 64.0 * 1024);
    EXPECT_NEAR(root->ratio() * 100, double(test::dfRoot(QStringLiteral("pcent"))) - 0.5, 0.5 + 1e-9);
    EXPECT_EQ(root->percent, QString::number(test::dfRoot(QStringLiteral("pcent"))) + QLatin1Char('%'));

    const auto network = NetworkStatModel::fromJson(runScript(shell, MonitorScripts::network()), &error);
    ASSERT_TRUE(network) << error.toStdString();
    QStringList names;
    for (const NetworkStat& stat : network->networkStat)
        names << stat.interface.value_or(QString());
    names.sort();
    EXPECT_EQ(names, test::interfaces());
    EXPECT_TRUE(network->hostTime);

    const auto processes = TopProcesses::fromJson(runScript(shell, MonitorScripts::processes()), &error);
    ASSERT_TRUE(processes) << error.toStdString();
    EXPECT_GE(processes->topProcesses.size(), 1);
    EXPECT_LE(processes->topProcesses.size(), 8);
    for (const TopProcess& p : processes->topProcesses)
        EXPECT_TRUE(p.startTime) << p.pid;

    int status = -1;
    const QByteArray uptime = runScript(shell, MonitorScripts::uptime(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_GT(uptime.trimmed().toLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(DashAndBash, Shells, ::testing::Values("dash", "bash"));

// In a PID namespace of its own the probe sees only a handful of processes,
// fewer than it asks for: the list is still valid JSON.
TEST(MonitorScripts, FewerProcessesThanAskedForStillRead)
{
    // With --fork the shell is started as a child inside the new namespace, and --mount-proc gives
    // it a matching /proc. Without that mount the probe would still see the host's processes.
    int status = -1;
    const QByteArray output = runProgram(QStringLiteral("unshare"),
                                  {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                                   QStringLiteral("dash"), QStringLiteral("-c"), QString::fromUtf8(MonitorScripts::processes())},
                                  &status);
    ASSERT_EQ(status, 0) << "unshare needs root";
    QString error;
    const auto processes = TopProcesses::fromJson(output, &error);
    ASSERT_TRUE(processes) << error.toStdString() << output.toStdString();
    EXPECT_GE(processes->topProcesses.size(), 1);
    // Strictly below eight, otherwise the short list this test is about did not occur.
    EXPECT_LT(processes->topProcesses.size(), 8);
}

// /sys/class/net may hold files that are not interfaces (bonding_masters)
// and names that would break JSON: seen through a mount namespace where a
// folder of ours lies over /sys/class/net.
TEST(MonitorScripts, NetworkEntriesThatAreNotInterfacesArePassedOver)
{
    QTemporaryDir dir;
    // Creates the folders above the file first, so one call is enough to lay out an interface with
    // its statistics. The file is flushed and closed when the lambda returns.
    auto write = [&](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(path)).path());
        QFile file(dir.filePath(path));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    };
    write(QStringLiteral("bonding_masters"), "bond0\n");
    write(QStringLiteral("eth9/statistics/rx_bytes"), "1234\n");
    write(QStringLiteral("eth9/statistics/tx_bytes"), "99\n");
    // A name with a quote and a comma, and a sent counter that is no number: the entry must
    // survive with only that counter missing.
    write(QStringLiteral("a\"b,c/statistics/rx_bytes"), "1\n");
    write(QStringLiteral("a\"b,c/statistics/tx_bytes"), "oops\n");
    // This one has both counters and is still absent from the expected names, while veth1234 is
    // present. The bare name is passed over, not everything that begins with it.
    write(QStringLiteral("veth/statistics/rx_bytes"), "1\n");
    write(QStringLiteral("veth/statistics/tx_bytes"), "1\n");
    write(QStringLiteral("veth1234/statistics/rx_bytes"), "5\n");
    write(QStringLiteral("veth1234/statistics/tx_bytes"), "6\n");
    // A folder without statistics, which must be left out as well.
    write(QStringLiteral("nostats/carrier"), "1\n");
    // The argument after this text becomes $0, which hands the probe to dash without a second
    // round of quoting. The && keeps it from running on the real folder if the mount fails, and
    // exec makes its exit status the one reported.
    const QString inner = QStringLiteral("mount --bind %1 /sys/class/net && exec dash -c \"$0\"").arg(dir.path());
    int status = -1;
    const QByteArray output = runProgram(QStringLiteral("unshare"),
                                  {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), inner,
                                   QString::fromUtf8(MonitorScripts::network())},
                                  &status);
    ASSERT_EQ(status, 0) << "unshare needs root";
    QString error;
    const auto network = NetworkStatModel::fromJson(output, &error);
    ASSERT_TRUE(network) << error.toStdString() << output.toStdString();
    QStringList names;
    for (const NetworkStat& stat : network->networkStat)
        names << stat.interface.value_or(QString());
    // The names are not sorted here: the positions used below depend on the order the probe prints
    // them in.
    EXPECT_EQ(names, (QStringList{QStringLiteral("a\"b,c"), QStringLiteral("eth9"), QStringLiteral("veth1234")}));
    EXPECT_EQ(network->networkStat[0].rxBytes, 1);
    EXPECT_FALSE(network->networkStat[0].txBytes) << "a counter that is not a number is no figure";
    EXPECT_EQ(network->networkStat[1].rxBytes, 1234);
}

// The request loop frames each program's output, whatever it prints.
TEST(MonitorScripts, TheLoopFramesEveryAnswer)
{
    QProcess loop;
    // The word given to the loop starts each of its own lines, which is how a reader tells them
    // from program output.
    loop.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(MonitorScripts::loop("n0nce"))});
    ASSERT_TRUE(loop.waitForStarted());
    // Each request is a line with its number and a line with the program. The three cover output
    // without a final line feed, a program that exits with 7, and one that reads standard input.
    loop.write("1\nprintf 'no line feed'\n2\nexit 7\n3\ncat; echo stdin-is-empty\n");
    // End of input lets the loop finish; otherwise the wait below would run to its full 20
    // seconds.
    loop.closeWriteChannel();
    loop.waitForFinished(20000);
    // A line feed goes before each closing line, so that line starts fresh even after unfinished
    // output; this also explains the blank line after "stdin-is-empty". Exit 7 ends only its own
    // request, and cat gets empty input instead of swallowing what is meant for the loop.
    EXPECT_EQ(loop.readAllStandardOutput(),
              QByteArray("n0nce ready\nno line feed\nn0nce 1 0\n\nn0nce 2 7\nstdin-is-empty\n\nn0nce 3 0\n"));
}
