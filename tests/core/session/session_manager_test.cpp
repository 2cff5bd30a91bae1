// The session manager, headless, against a real sshd and a real store:
// opening sessions in both panes, listing, switching and closing them.
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/service_fixture.h"
#include "core/session/session_manager.h"
#include "support/password_host.h"
#include "support/silent_listener.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvane;
using core::Pane;
using core::SessionManager;
using core::SessionStatus;
using test::waitUntil;

namespace {

class SessionManagerTest : public test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // Every new session trusts the server's key, as a user answering would.
        QObject::connect(&manager(), &SessionManager::sessionOpened, [](core::TermModel* s) {
            QObject::connect(s, &core::TermModel::hostKeyQuestion,
                             [](platform::SshHostKeyQuestion* q) { q->accept(); });
        });
    }

    static SessionManager& manager() { return SessionManager::instance(); }

    /// A stored host for the test user on `peer`.
    core::HostModel storedHost(const test::SshPeer& peer, const QString& id)
    {
        core::HostModel host = test::passwordHost(peer, id, id);
        host.encoding = QStringLiteral("utf-8");
        EXPECT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());
        return host;
    }

    static bool showsPrompt(core::TermModel* s)
    {
        return s->status.value() == SessionStatus::Connected && s->terminal().bufferText().contains(QLatin1Char('$'));
    }
};

} // namespace

TEST(SessionKeys, AreUuidHostIdAndUserAndDifferForTheSameHost)
{
    core::HostModel host;
    host.id = QStringLiteral("h1");
    host.username = QStringLiteral("alice");
    const QString a = SessionManager::makeKey(host);
    EXPECT_NE(a, SessionManager::makeKey(host));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}&&h1_alice$")).match(a).hasMatch()) << a.toStdString();
}

TEST_F(SessionManagerTest, OpensListsSwitchesAndClosesSessionsAgainstSshd)
{
    test::SshPeer peer;
    ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
    const core::HostModel host = storedHost(peer, QStringLiteral("h1"));

    QList<core::TermModel*> opened;
    QObject::connect(&manager(), &SessionManager::sessionOpened,
                     [&](core::TermModel* s, Pane) { opened << s; });
    core::TermModel* a = manager().open(host, Pane::Main);
    core::TermModel* b = manager().open(host, Pane::Main);
    core::TermModel* s = manager().duplicate(a->key(), Pane::Split);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(opened, (QList<core::TermModel*>{a, b, s}));
    EXPECT_EQ(manager().sessions(), (QList<core::TermModel*>{a, b, s}));
    EXPECT_EQ(manager().current(Pane::Main), b);
    EXPECT_EQ(manager().current(Pane::Split), s);

    ASSERT_TRUE(waitUntil([&] { return showsPrompt(a) && showsPrompt(b) && showsPrompt(s); }, 30000))
        << a->terminal().bufferText().toStdString();
    // Opening stored when the host was last connected to.
    const auto stored = core::HostServiceLogic::instance().getHostById(host.id);
    ASSERT_TRUE(stored && stored->lastConnection);

    // Each session is its own shell: what is typed in one shows only there.
    a->terminal().sendText(QStringLiteral("echo only-in-$((6*7))\r"));
    ASSERT_TRUE(waitUntil([&] { return a->terminal().bufferText().contains(QStringLiteral("only-in-42")); }));
    EXPECT_FALSE(b->terminal().bufferText().contains(QStringLiteral("only-in-42")));

    manager().switchToNext(); // after the last comes the first
    EXPECT_EQ(manager().current(Pane::Main), a);
    manager().switchToPrevious();
    EXPECT_EQ(manager().current(Pane::Main), b);
    EXPECT_EQ(manager().current(Pane::Split), s); // the split pane is not switched

    manager().close(b->key()); // the current one: the first remaining becomes current
    EXPECT_EQ(manager().current(Pane::Main), a);
    manager().closeOthers(a->key());
    EXPECT_EQ(manager().state.terms.items(), QList<QString>{a->key()});
    EXPECT_EQ(manager().state.splitTerms.size(), 1);
    const QString lastKey = a->key();
    manager().close(lastKey);
    EXPECT_EQ(manager().state.currentKey.value(), lastKey); // an emptied pane keeps its last key
    EXPECT_FALSE(manager().empty());
    manager().close(s->key());
    EXPECT_TRUE(manager().empty());
    // The closed sessions' connections end: sshd sees the sessions go.
    const QRegularExpression ended(QStringLiteral("Disconnected from|Connection closed by"));
    EXPECT_TRUE(waitUntil([&] { return peer.readLog().count(ended) >= 3; }, 10000)) << peer.readLog().toStdString();
}

TEST_F(SessionManagerTest, JumpHostsAreFoundInTheCatalogue)
{
    test::SshPeer jump;
    test::SshPeer target;
    ORVANE_START_PEER(jump, {QStringLiteral("KbdInteractiveAuthentication no")});
    ORVANE_START_PEER(target, {QStringLiteral("KbdInteractiveAuthentication no")});
    const core::HostModel hop = storedHost(jump, QStringLiteral("hop"));
    core::HostModel host = test::passwordHost(target, QStringLiteral("far"), QStringLiteral("far"));
    host.jumpHostIds = QStringList{hop.id};
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());

    core::TermModel* s = manager().open(host, Pane::Main);
    ASSERT_TRUE(waitUntil([&] { return showsPrompt(s); }, 30000)) << s->terminal().bufferText().toStdString();
    // The hop carried the connection to the target.
    EXPECT_TRUE(waitUntil([&] { return jump.readLog().contains(QStringLiteral("port %1").arg(target.port())); }, 5000))
        << jump.readLog().toStdString();
}

// The connect time limit is the stored setting; with none, the attempt waits
// on a silent host until its tab is closed, and closing it ends the attempt.
TEST_F(SessionManagerTest, TheConnectTimeLimitIsTheSettingAndClosingTheTabCancelsTheAttempt)
{
    ASSERT_TRUE(core::ConfigServiceLogic::instance().initialMerge());
    test::SilentListener silent;
    ASSERT_TRUE(silent.listening());
    core::HostModel host;
    host.id = QStringLiteral("mute");
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.port = silent.port();
    host.username = QStringLiteral("nobody");
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());

    ASSERT_TRUE(core::Settings::set(core::Settings::connectTimeout, qint64(1)).ok());
    core::TermModel* limited = manager().open(host, Pane::Main);
    limited->terminal().resize(160, 24);
    ASSERT_TRUE(waitUntil([&] { return limited->status.value() == SessionStatus::Disconnected; }, 20000));
    EXPECT_TRUE(limited->terminal().bufferText().contains(QStringLiteral("within 1 s")))
        << limited->terminal().bufferText().toStdString();
    manager().close(limited->key());

    ASSERT_TRUE(core::Settings::set(core::Settings::connectTimeout, qint64(0)).ok());
    core::TermModel* waiting = manager().open(host, Pane::Main);
    const int accepted = silent.accepted();
    ASSERT_TRUE(waitUntil([&] { return silent.accepted() == accepted + 1; }));
    EXPECT_EQ(waiting->status.value(), SessionStatus::Connecting);
    manager().close(waiting->key());
    EXPECT_TRUE(waitUntil([&] { return silent.openConnections() == 0; }));
}
