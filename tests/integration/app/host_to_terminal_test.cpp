// End to end through the screens: add a host in the editor, save and
// connect, and see the shell's prompt in its terminal tab.
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/service_fixture.h"
#include "integration/ssh/ssh_test_support.h"
#include "support/ssh_peer.h"
#include "view/desktop/hosts/add/add_page.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_wiring.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::SshTestUser;
using orvane::test::waitUntil;

class HostToTerminal : public orvane::test::ServiceFixture {};

TEST_F(HostToTerminal, AHostAddedInTheEditorOpensAWorkingTerminalThroughAJumpHost)
{
    // Password logins only, so no prompt dialog is involved.
    SshPeer jump, target;
    ORVANE_START_PEER(jump, {QStringLiteral("KbdInteractiveAuthentication no")});
    ORVANE_START_PEER(target, {QStringLiteral("KbdInteractiveAuthentication no")});
    const SshTestUser& user = SshTestUser::get();
    view::wireTerminals();
    QObject::connect(&view::TermLogic::instance(), &view::TermLogic::sessionCreated, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });

    // The jump host first, then the target that goes through it.
    for (const SshPeer* peer : {&jump, &target}) {
        view::AddPage editor{QString()};
        editor.nameField()->setText(peer == &jump ? QStringLiteral("bastion") : QStringLiteral("app-server"));
        editor.addressField()->setText(QStringLiteral(" 127.0.0.1 "));
        editor.portField()->setText(QString::number(peer->port()));
        editor.userField()->setText(user.name);
        editor.passwordField()->setText(user.password);
        if (peer == &target) {
            ASSERT_EQ(editor.jumpList()->count(), 1);
            editor.jumpList()->item(0)->setCheckState(Qt::Checked);
        }
        ASSERT_TRUE(editor.save().has_value());
    }
    auto& hosts = core::HostServiceLogic::instance();
    ASSERT_EQ(hosts.state().hosts.size(), 2);

    // A port that is not a whole number is refused.
    view::AddPage bad{QString()};
    bad.addressField()->setText(QStringLiteral("10.0.0.1"));
    bad.portField()->setText(QStringLiteral("22x"));
    EXPECT_FALSE(bad.save().has_value());
    EXPECT_EQ(hosts.state().hosts.size(), 2);

    // The list shows both; a click on the target opens its terminal.
    view::HostsPage page;
    ASSERT_EQ(page.table()->rowCount(), 2);
    int targetRow = -1;
    for (int r = 0; r < 2; ++r) {
        if (page.table()->item(r, 0)->text() == QLatin1String("app-server"))
            targetRow = r;
    }
    ASSERT_GE(targetRow, 0);
    emit page.table()->cellClicked(targetRow, 0);
    view::TermLogic& logic = view::TermLogic::instance();
    ASSERT_EQ(logic.state.terms.size(), 1);
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/term"));
    core::TermModel* session = logic.currentSession(0);
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->key().endsWith(QStringLiteral("_") + user.name));
    // The tab exists at once with status 0; the attempt starts right after.
    ASSERT_TRUE(waitUntil([&] { return session->status.value() == 1; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return session->status.value() == 0; }, 30000))
        << session->terminal().bufferText().toStdString();
    session->terminal().sendText(QStringLiteral("echo through-$((40+2))\r"));
    EXPECT_TRUE(waitUntil([&] { return session->terminal().bufferText().contains(QStringLiteral("through-42")); }))
        << session->terminal().bufferText().toStdString();
    EXPECT_TRUE(session->terminal().bufferText().contains(QStringLiteral("$"))); // the shell's prompt
    // The target was reached through the jump host.
    EXPECT_TRUE(jump.readLog().contains(QStringLiteral("direct-tcpip")));
    // The connection time was recorded on the host.
    EXPECT_TRUE(hosts.getHostById(session->host().id)->lastConnection.has_value());
    logic.closeTerm(session->key());
    EXPECT_TRUE(logic.empty());
}
