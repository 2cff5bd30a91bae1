// Several sessions of the terminal page against a real sshd: quick connect
// opens them, send-to-all reaches every shell, closing follows the pane rules.
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/service_fixture.h"
#include "integration/app/term_session_support.h"
#include "integration/ssh/ssh_test_support.h"
#include "support/ssh_peer.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/all_code_send/all_code_send.h"
#include "view/desktop/term/fast_connection/fast_connection.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_wiring.h"

#include <QListView>
#include <QTest>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::waitUntil;

// Drives several sessions on one host through their whole life. Quick connect opens the first,
// which is then duplicated in the main pane and split into the other, giving two main tabs and one
// split session. A two-line text goes to all three, and its output is looked for in each
// terminal's buffer. The sessions are then closed one by one to check which becomes current and
// that the split pane outlives the main one. Commands use shell arithmetic, so the awaited text
// can only come from a command that ran, not from the echo of its typing.
class TermSessions : public orvane::test::ServiceFixture {};

TEST_F(TermSessions, QuickConnectOpensSessionsAndSendToAllRunsInEveryShellOfBothPanes)
{
    SshPeer peer;
    ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
    view::wireTerminals();
    view::TermLogic& logic = view::TermLogic::instance();
    test::trustHostKeysOfNewSessions();
    const core::HostModel host = test::passwordHost(peer, QStringLiteral("h1"), QStringLiteral("loopback"));
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());

    // Quick connect: a click on the host row opens it in the main pane.
    view::FastConnection panel;
    QAbstractItemModel* rows = panel.list()->model();
    QModelIndex row;
    // The list also holds heading rows, so the host is found by its name instead of by a fixed
    // position.
    for (int i = 0; i < rows->rowCount(); ++i) {
        if (rows->index(i, 0).data().toString() == QLatin1String("loopback"))
            row = rows->index(i, 0);
    }
    ASSERT_TRUE(row.isValid());
    emit panel.list()->clicked(row);
    ASSERT_EQ(logic.sessions().state.terms.size(), 1);
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/term"));
    // The connection time was recorded: the host is now under "最近连接".
    EXPECT_TRUE(waitUntil([&] { return rows->index(0, 0).data().toString() == QStringLiteral("最近连接"); }, 5000));

    core::TermModel* first = logic.sessions().current(core::Pane::Main);
    // Both the copy and the split start from the first session, so the split pane gets one session
    // of its own and the main pane keeps two.
    logic.sessions().duplicate(first->key(), core::Pane::Main);
    logic.splitTerm(first->key());
    ASSERT_EQ(logic.sessions().state.terms.size(), 2);
    ASSERT_EQ(logic.sessions().state.splitTerms.size(), 1);
    QList<core::TermModel*> sessions;
    // Main tabs come first, then the split pane, so index 0 below is a main tab and the last entry
    // is the split session.
    for (const QString& key : logic.sessions().state.terms.items() + logic.sessions().state.splitTerms.items())
        sessions << logic.sessions().session(key);
    for (core::TermModel* s : sessions) {
        ASSERT_TRUE(waitUntil([&] { return s->status.value() == core::SessionStatus::Connected && s->terminal().bufferText().contains('$'); }, 30000))
            << s->terminal().bufferText().toStdString();
    }
    // Readline asks for bracketed paste in the first session only.
    sessions.at(0)->terminal().sendText(QStringLiteral("bind 'set enable-bracketed-paste on'\r"));
    // Readline may have bracketed paste on by default, so it is turned off explicitly to get
    // shells in both modes.
    for (int i = 1; i < sessions.size(); ++i)
        sessions.at(i)->terminal().sendText(QStringLiteral("bind 'set enable-bracketed-paste off'\r"));
    ASSERT_TRUE(waitUntil([&] { return sessions.at(0)->terminal().bracketedPaste(); }, 10000));
    // The wait above covers only the first session; this pause gives the others time to handle
    // their "off" before they are checked.
    QTest::qWait(300);
    for (int i = 1; i < sessions.size(); ++i)
        EXPECT_FALSE(sessions.at(i)->terminal().bracketedPaste());

    // Two lines, Windows line ends: both run in every shell, once.
    view::AllCodeSend dialog;
    // The echoed input shows "one-$((20+1))", while "one-21" appears only once the shell has run
    // the line.
    view::AllCodeSend::sendToAll(QStringLiteral("echo one-$((20+1))\r\necho two-$((20+2))"));
    for (core::TermModel* s : sessions) {
        EXPECT_TRUE(waitUntil([&] {
            const QString text = s->terminal().bufferText();
            return text.contains(QStringLiteral("one-21")) && text.contains(QStringLiteral("two-22"));
        }, 15000)) << s->terminal().bufferText().toStdString();
    }
    // Leaves time for a wrong second run, which the count of exactly one below would then catch.
    QTest::qWait(300);
    for (core::TermModel* s : sessions)
        EXPECT_EQ(s->terminal().bufferText().count(QStringLiteral("two-22")), 1) << s->terminal().bufferText().toStdString();

    // Closing the current main tab makes the first remaining one current; the split pane stays.
    logic.sessions().close(logic.sessions().state.currentKey.value());
    EXPECT_EQ(logic.sessions().state.currentKey.value(), logic.sessions().state.terms.at(0));
    // This closes the last main tab, so the main pane is now empty while the split pane keeps its
    // session.
    logic.sessions().close(logic.sessions().state.terms.at(0));
    EXPECT_TRUE(logic.sessions().state.terms.isEmpty());
    EXPECT_EQ(logic.sessions().state.splitTerms.size(), 1);
    core::TermModel* split = logic.sessions().current(core::Pane::Split);
    ASSERT_NE(split, nullptr);
    // Shows that the split session still has a working shell, not just an entry in the list.
    split->terminal().sendText(QStringLiteral("echo still-$((1+2))\r"));
    EXPECT_TRUE(waitUntil([&] { return split->terminal().bufferText().contains(QStringLiteral("still-3")); }, 10000));
    logic.sessions().close(split->key());
    EXPECT_TRUE(logic.sessions().empty());
}
