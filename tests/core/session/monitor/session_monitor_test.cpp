// The session's monitor against a real OpenSSH server on this machine: the
// figures it reports agree with the machine's own, a process started here
// is found and killed through the kill path, and kills of the wrong process
// are refused.
#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/session_monitor.h"
#include "core/session/term_model.h"
#include "machine_figures.h"
#include "support/busy_process.h"
#include "support/connected_session.h"
#include "support/password_host.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::core::ProbeRunner;
using orvane::test::SshPeer;
using orvane::test::SshTestUser;
using orvane::test::waitUntil;

namespace {

// Compares what a session's monitor publishes with figures read directly on the same machine, and
// exercises its kill path. Each test starts an SSH peer, opens a ConnectedSession on it and polls
// the monitor's values with waitUntil, because probe answers arrive asynchronously. A kill takes a
// process row and reports back through a callback. The last two tests switch the session between
// hidden and shown with setShown() and follow the probes through pending() and probeTick(). The
// peer is declared before the session, so the session is destroyed first.
class ProbeWays : public ::testing::TestWithParam<bool> {};

} // namespace

// Both ways of running the probes — the one long-lived channel and one exec
// request per probe — report this machine's figures.
TEST_P(ProbeWays, FiguresAgreeWithThisMachine)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    test::ConnectedSession s(peer, GetParam());
    core::SessionMonitor& m = s.monitor();
    // Covers the values the checks below dereference, such as cpuGroup and getRoot(); ASSERT ends
    // the test here if one of them stays empty.
    ASSERT_TRUE(waitUntil([&] {
        return m.cpuGroup.value() && m.memoryInfo.value().total && m.fileSystemData.value().getRoot() &&
            !m.topProcesses.value().topProcesses.isEmpty() && m.runTimeText() != QLatin1String("-");
    }, 30000));
    // Correct figures would not show which way they were fetched, so the mode is checked as well.
    EXPECT_EQ(m.runner().mode(), GetParam() ? ProbeRunner::Mode::Channel : ProbeRunner::Mode::Exec);

    EXPECT_EQ(m.cpuGroup.value()->cores.size(), test::nproc());
    EXPECT_EQ(m.memoryInfo.value().total, test::meminfo("MemTotal:"));
    EXPECT_EQ(m.memoryInfo.value().total, test::freeTotal());
    EXPECT_EQ(m.fileSystemData.value().getRoot()->size, test::dfRootSize());
    QStringList names;
    for (const core::NetworkStat& stat : m.networkInfo.value().networkStat)
        names << stat.interface.value_or(QString());
    // QStringList compares position by position, so the order in which the monitor lists the
    // interfaces must not matter.
    names.sort();
    EXPECT_EQ(names, test::interfaces());

    QFile uptime(QStringLiteral("/proc/uptime"));
    ASSERT_TRUE(uptime.open(QIODevice::ReadOnly));
    // The first of the two numbers in /proc/uptime is the seconds since boot: "12345.67 54321.00"
    // gives 12345.
    const qint64 seconds = qint64(uptime.readAll().split(' ').value(0).toDouble());
    // The hour may have turned between the probe and this reading.
    EXPECT_TRUE(m.runTimeText() == core::MonitorFormats::runTime(seconds) ||
                m.runTimeText() == core::MonitorFormats::runTime(seconds - 120))
        << m.runTimeText().toStdString();

    // The history grows and rates appear with the second network reading.
    ASSERT_TRUE(waitUntil([&] {
        const auto& stats = m.networkInfo.value().networkStat;
        return !stats.isEmpty() && !stats.first().history.isEmpty() && !m.cpuHistory.value().isEmpty() &&
            m.cpuHistory.value().first().points.size() >= 2;
    }, 30000));
    EXPECT_EQ(m.cpuHistory.value().first().key, QStringLiteral("avg"));
    // One series per core plus the average: a machine with 4 cores gives 5.
    EXPECT_EQ(m.cpuHistory.value().size(), test::nproc() + 1);
}

INSTANTIATE_TEST_SUITE_P(ChannelAndExec, ProbeWays, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Channel" : "ExecPerProbe"; });

TEST(SessionMonitor, AProcessStartedHereIsFoundAndKilledAndAReusedPidIsRefused)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    test::BusyProcess burner;
    ASSERT_GT(burner.pid(), 0);
    test::ConnectedSession s(peer);
    ASSERT_TRUE(waitUntil([&] { return s.process(burner.pid()).has_value(); }, 40000))
        << "the busy process never reached the table";
    // A copy, since the row is needed again for the last kill, after the table has dropped the
    // process.
    const core::TopProcess shown = *s.process(burner.pid());
    EXPECT_EQ(shown.name, test::BusyProcess::name());
    EXPECT_EQ(shown.user, SshTestUser::get().name);
    EXPECT_EQ(shown.startTime, test::startTime(burner.pid()));
    EXPECT_TRUE(shown.decodedCmd().contains(QStringLiteral("while :; do :; done")));

    // Turns the callback into a return value by waiting for it. No answer in time fails the test
    // and returns false, so silence cannot pass for a kill.
    auto kill = [&](const core::TopProcess& target) {
        std::optional<std::pair<bool, QString>> answer;
        s.monitor().killProcess(target, [&](bool killed, const QString& message) { answer = {killed, message}; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::pair<bool, QString>{false, QString()});
    };

    // The same PID shown for a process that started at another time: the
    // PID was reused since, and the process now holding it lives on.
    core::TopProcess reused = shown;
    reused.startTime = *shown.startTime - 1;
    const auto [reusedKilled, reusedMessage] = kill(reused);
    EXPECT_FALSE(reusedKilled);
    EXPECT_TRUE(reusedMessage.contains(QStringLiteral("另一个进程"))) << reusedMessage.toStdString();
    // The other way round: PID and start time are right, the name is not.
    core::TopProcess renamed = shown;
    renamed.name = QStringLiteral("bash");
    EXPECT_FALSE(kill(renamed).first);
    EXPECT_TRUE(SshPeer::processAlive(burner.pid()));

    const auto [killed, message] = kill(shown);
    EXPECT_TRUE(killed) << message.toStdString();
    EXPECT_TRUE(burner.waitForEnd(10000));
    EXPECT_TRUE(waitUntil([&] { return !s.process(shown.pid); }, 20000)) << "the table drops the killed process";

    // Killing it again finds nothing to kill: a failure, not a success.
    const auto [again, goneMessage] = kill(shown);
    EXPECT_FALSE(again);
    EXPECT_FALSE(goneMessage.isEmpty());
}

TEST(SessionMonitor, AKillTheHostRefusesIsAFailureWithTheHostsMessage)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    test::ConnectedSession s(peer);
    ASSERT_TRUE(waitUntil([&] { return s.monitor().runner().mode() == ProbeRunner::Mode::Channel && !s.monitor().topProcesses.value().topProcesses.isEmpty(); }, 30000));
    // The server itself runs as root: the test user may not kill it.
    core::TopProcess root;
    // The row carries the server's real PID and start time, so the refusal comes from the host's
    // permission check and not from a mismatched identity.
    root.pid = peer.pid();
    root.name = QStringLiteral("sshd");
    root.startTime = test::startTime(peer.pid());
    std::optional<std::pair<bool, QString>> answer;
    s.monitor().killProcess(root, [&](bool killed, const QString& message) { answer = {killed, message}; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_TRUE(answer->second.contains(QStringLiteral("not permitted"))) << answer->second.toStdString();
    EXPECT_TRUE(SshPeer::processAlive(peer.pid()));
}

TEST(SessionMonitor, ATabShownAgainIsReadAgainAtOnce)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    test::ConnectedSession s(peer);
    ASSERT_TRUE(waitUntil([&] { return s.monitor().cpuGroup.value().has_value(); }, 30000));
    // Hiding the tab and letting the outstanding probes drain to zero means that the count taken
    // after showing it holds new requests only.
    s.monitor().setShown(false);
    ASSERT_TRUE(waitUntil([&] { return s.monitor().runner().pending() == 0; }, 10000));
    // Zero until the first series exists, as first() needs a list that is not empty.
    auto readings = [&] { return s.monitor().cpuHistory.value().isEmpty() ? 0 : s.monitor().cpuHistory.value().first().points.size(); };
    const qsizetype before = readings();
    s.monitor().setShown(true);
    // The event loop does not run between setShown() and this check, so the requests have to be
    // queued inside the call itself.
    EXPECT_GE(s.monitor().runner().pending(), 4) << "every figure is asked for as the tab shows";
    EXPECT_TRUE(waitUntil([&] { return readings() > before; }, 5000));
}

TEST(SessionMonitor, AHiddenSessionProbesAtAQuarterOfTheRate)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    test::ConnectedSession s(peer);
    ASSERT_TRUE(waitUntil([&] { return s.monitor().probeTick() >= 1; }, 30000));
    s.monitor().setShown(false);
    const int hiddenStart = s.monitor().probeTick();
    // qWait keeps the event loop running, which a plain sleep would stall. At one round a second,
    // 8.5 s holds about 8 rounds, and a quarter of that is about 2; the limits of 7 and 3 below
    // leave one round of slack each way.
    QTest::qWait(8500);
    const int hiddenRounds = s.monitor().probeTick() - hiddenStart;
    s.monitor().setShown(true);
    // Read after setShown(true), so a round counted inside that call is not credited to the
    // waiting time.
    const int shownStart = s.monitor().probeTick();
    QTest::qWait(8500);
    const int shownRounds = s.monitor().probeTick() - shownStart;
    EXPECT_LE(hiddenRounds, 3);
    EXPECT_GE(shownRounds, 7);
}
