// A session's tunnels, headless, against a real sshd and a real store: the
// host's rules start on connecting, one rule is stopped alone, a rule that
// cannot start says why, and the connection's end closes every listener.
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/service_fixture.h"
#include "core/session/session_manager.h"
#include "core/session/session_tunnels.h"
#include "support/password_host.h"
#include "support/ssh_peer.h"
#include "support/tcp_test_peers.h"
#include "support/wait_until.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using core::ForwardModel;
using core::SessionTunnels;
using test::waitUntil;
namespace tcp = test::tcp;

namespace {

using State = SessionTunnels::Run::State;

// Follows one session's port forwarding rules from connecting to the loss of the server. Rules are
// written to the store through ForwardServiceLogic, SessionManager opens the session, and
// SessionTunnels starts the stored rules and reports through its started and failed signals. The
// single test is one sequence in which each stage builds on the stored state left by the stage
// before: connect, start one rule, stop another, drop the link, reconnect, kill the server. Bytes
// sent through the listeners to an echo server show that a tunnel really carries data.
ForwardModel rule(const QString& uuid, const QString& hostId, ForwardModel::Type type, quint16 localPort,
                  quint16 remotePort)
{
    ForwardModel f;
    f.uuid = uuid;
    f.name = uuid;
    f.hostUUID = hostId;
    f.type = type;
    f.localIP = QStringLiteral("127.0.0.1");
    // Ports are kept as text, which is what lets a rule with an unreadable port be stored at all.
    f.localPort = QString::number(localPort);
    f.remoteHost = QStringLiteral("127.0.0.1");
    f.remotePort = QString::number(remotePort);
    // Marked as running, so a rule built here starts on connecting unless the caller clears the
    // flag.
    f.isRunning = true;
    return f;
}

// The exchange goes through offThread because waiting for the echo on the test's own thread would
// hold up the session's event handling there.
QByteArray echoThrough(quint16 port, const QByteArray& text)
{
    return test::offThread<QByteArray>([&] { return tcp::exchange(port, text); });
}

class SessionTunnelsTest : public test::ServiceFixture {};

} // namespace

TEST_F(SessionTunnelsTest, TheRulesLeftRunningStartOnConnectingAndEndWithTheConnection)
{
    test::SshPeer peer;
    ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
    test::ThreadedTcpServer echo(test::ThreadedTcpServer::echo());
    core::HostModel host = test::passwordHost(peer, QStringLiteral("h1"), QStringLiteral("h1"));
    // Not only UTF-8 hosts: a host in another encoding gets its tunnels too.
    host.encoding = QStringLiteral("gbk");
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());
    // The server runs on this machine too, so the local and the remote listener need different
    // ports.
    const quint16 localListen = tcp::freePort();
    const quint16 remoteListen = tcp::freePort();
    auto& forwards = core::ForwardServiceLogic::instance();
    // Stored as stopped: it stays stopped on connecting.
    ForwardModel local = rule(QStringLiteral("local"), host.id, ForwardModel::Type::local, localListen, echo.port());
    local.isRunning = false;
    ASSERT_TRUE(forwards.addForward(local).ok());
    // In a remote rule the roles swap: the server listens on remotePort, and localPort is the
    // target, here the echo server.
    ASSERT_TRUE(forwards.addForward(rule(QStringLiteral("remote"), host.id, ForwardModel::Type::remote, echo.port(),
                                         remoteListen)).ok());
    ForwardModel broken = rule(QStringLiteral("broken"), host.id, ForwardModel::Type::local, 1, 2);
    // The third character is the letter o, so the text does not parse as a port number.
    broken.localPort = QStringLiteral("33o7");
    ASSERT_TRUE(forwards.addForward(broken).ok());
    // Another host's rule stays out of this session.
    ASSERT_TRUE(forwards.addForward(rule(QStringLiteral("other"), QStringLiteral("h2"), ForwardModel::Type::local,
                                         tcp::freePort(), echo.port())).ok());
    // Asks the store afresh on every call, so it shows what was written there and not what the
    // tunnels hold in memory. A uuid that is not found also gives false.
    auto stored = [&](const QString& uuid) {
        for (const ForwardModel& f : forwards.getForwardsByHostUUID(host.id)) {
            if (f.uuid == uuid)
                return f.isRunning;
        }
        return false;
    };

    core::SessionManager& manager = core::SessionManager::instance();
    // Connected before open(), which announces the session while it runs; the connection needs the
    // host key question answered to go on.
    QObject::connect(&manager, &core::SessionManager::sessionOpened, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });
    core::TermModel* session = manager.open(host, core::Pane::Main);
    SessionTunnels* tunnels = SessionTunnels::of(session);
    ASSERT_NE(tunnels, nullptr);
    EXPECT_TRUE(tunnels->hasRules.value());
    QStringList started;
    // Connected straight after open(), before the event loop runs again, so the starts made on
    // connecting are recorded.
    QObject::connect(tunnels, &SessionTunnels::started, [&](const QString& uuid, const QString&, bool byUser) {
        started << uuid + (byUser ? QStringLiteral(" by the user") : QString());
    });
    QStringList failed;
    QString brokenError;
    QObject::connect(tunnels, &SessionTunnels::failed, [&](const QString& uuid, const QString&, const QString& error) {
        failed << uuid;
        if (uuid == QLatin1String("broken"))
            brokenError = error;
    });
    // The start and the failure may come in either order, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return started.size() == 1 && !brokenError.isEmpty(); }, 30000)) << started.join(',').toStdString();
    EXPECT_EQ(started, QStringList{QStringLiteral("remote")});
    EXPECT_TRUE(brokenError.contains(QLatin1String("33o7"))) << brokenError.toStdString();
    EXPECT_FALSE(stored(QStringLiteral("broken"))) << "a rule that failed at connect is stored as stopped";
    EXPECT_FALSE(tunnels->isActive(QStringLiteral("local")));
    EXPECT_TRUE(tcp::refused(localListen));
    EXPECT_FALSE(tunnels->run(QStringLiteral("other")).has_value());
    EXPECT_EQ(echoThrough(remoteListen, "through the remote rule"), "through the remote rule");

    // Started by the user, it runs and is stored as running.
    tunnels->start(local);
    ASSERT_TRUE(waitUntil([&] { return tunnels->run(QStringLiteral("local"))->state == State::Running; }));
    EXPECT_EQ(started.last(), QStringLiteral("local by the user"));
    EXPECT_TRUE(stored(QStringLiteral("local")));
    EXPECT_EQ(echoThrough(localListen, "through the local rule"), "through the local rule");
    // The counter may lag behind the echoed reply, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return tunnels->run(QStringLiteral("local"))->bytesFromTarget > 0; }));

    // Stopping one rule really stops it and stores it stopped; the other goes on.
    tunnels->stop(QStringLiteral("remote"));
    // Checked without waiting: stop() has to change the state before it returns.
    EXPECT_EQ(tunnels->run(QStringLiteral("remote"))->state, State::Stopped);
    EXPECT_FALSE(stored(QStringLiteral("remote")));
    EXPECT_EQ(echoThrough(localListen, "still here"), "still here");

    // A reconnect starts what was left running, and nothing fails again.
    failed.clear();
    started.clear();
    // Cuts the connections but leaves the server running, so that the reconnect below has
    // something to reach.
    ASSERT_GT(peer.dropConnections(), 0);
    ASSERT_TRUE(waitUntil([&] { return tunnels->run(QStringLiteral("local"))->state == State::Stopped; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return tcp::refused(localListen); }));
    session->reConnect();
    ASSERT_TRUE(waitUntil([&] { return started.size() == 1; }, 30000));
    EXPECT_EQ(started, QStringList{QStringLiteral("local")});
    // Gives a late failure time to arrive. The broken rule was stored as stopped at the first
    // connect and so must not be tried again.
    QTest::qWait(300);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(',').toStdString();
    EXPECT_FALSE(tunnels->isActive(QStringLiteral("remote")));

    // The connection ends: every listener closes with it.
    peer.kill();
    ASSERT_TRUE(waitUntil([&] { return tunnels->run(QStringLiteral("local"))->state == State::Stopped; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return tcp::refused(localListen); }));
    // The manager is a singleton that outlives this test, so the session is closed explicitly.
    manager.close(session->key());
}
