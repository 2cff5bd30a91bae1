// End to end through the screens: add hosts in the editor, save (and
// connect), and see the shell's prompt in the terminal tab.
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/service_fixture.h"
#include "integration/app/term_session_support.h"
#include "integration/ssh/ssh_test_support.h"
#include "platform/registry/registry.h"
#include "support/ssh_peer.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/add_page.h"
#include "view/desktop/hosts/add/basic_tab.h"
#include "view/desktop/hosts/add/jump/jump_host_chooser.h"
#include "view/desktop/hosts/host_list_model.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/hosts/hosts_table_view.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_wiring.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::SshTestUser;
using orvane::test::waitUntil;

namespace {

class HostToTerminal : public orvane::test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        view::wireTerminals();
        test::trustHostKeysOfNewSessions();
    }

    /// Types a password login to `peer` into the basic tab.
    static void fillLogin(view::BasicTab* basic, const QString& name, const SshPeer& peer)
    {
        const SshTestUser& user = SshTestUser::get();
        basic->nameField()->setText(name);
        basic->addressField()->setText(QStringLiteral(" 127.0.0.1 "));
        basic->portField()->setText(QString::number(peer.port()));
        basic->userField()->setText(user.name);
        basic->passwordField()->setText(user.password);
    }

    /// Waits for the session to connect and its shell to answer a command
    /// under its prompt.
    static void expectWorkingShell(core::TermModel* session)
    {
        ASSERT_NE(session, nullptr);
        // The tab exists at once with status 0; the attempt starts right after.
        ASSERT_TRUE(waitUntil([&] { return session->status.value() == core::SessionStatus::Connecting; }, 5000));
        ASSERT_TRUE(waitUntil([&] { return session->status.value() == core::SessionStatus::Connected; }, 30000))
            << session->terminal().bufferText().toStdString();
        session->terminal().sendText(QStringLiteral("echo through-$((40+2))\r"));
        EXPECT_TRUE(waitUntil([&] { return session->terminal().bufferText().contains(QStringLiteral("through-42")); }))
            << session->terminal().bufferText().toStdString();
        // The shell's prompt. (Checked after a command: the first prompt of a
        // fresh shell sometimes reaches the terminal only once a key was typed.)
        EXPECT_TRUE(session->terminal().bufferText().contains(QStringLiteral("$")))
            << session->terminal().bufferText().toStdString();
    }
};

} // namespace

TEST_F(HostToTerminal, SaveAndConnectInTheEditorOpensAShellWithItsPrompt)
{
    SshPeer peer;
    ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<view::AddPage*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        auto* basic = qobject_cast<view::BasicTab*>(editor->currentTab());
        ASSERT_NE(basic, nullptr);
        fillLogin(basic, QStringLiteral("fixture"), peer);
        QTest::mouseClick(basic->saveAndConnectButton(), Qt::LeftButton);
        pressed = true;
        if (editor->isVisible())
            editor->reject(); // only reached when saving failed
    });
    view::AddPage::openEditor(QString(), nullptr);
    ASSERT_TRUE(pressed);

    auto& hosts = core::HostServiceLogic::instance();
    ASSERT_EQ(hosts.state().hosts.size(), 1);
    view::TermLogic& logic = view::TermLogic::instance();
    ASSERT_EQ(logic.sessions().state.terms.size(), 1);
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/term"));
    core::TermModel* session = logic.sessions().current(core::Pane::Main);
    expectWorkingShell(session);
    EXPECT_EQ(session->host().name, QStringLiteral("fixture"));
    EXPECT_EQ(session->host().ipAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(hosts.state().hosts.at(0).lastConnection.has_value());
    logic.sessions().close(session->key());
}

TEST_F(HostToTerminal, AHostChainedInTheChooserOpensFromTheListThroughItsJumpHost)
{
    // Password logins only, so no prompt dialog is involved.
    SshPeer jump, target;
    ORVANE_START_PEER(jump, {QStringLiteral("KbdInteractiveAuthentication no")});
    ORVANE_START_PEER(target, {QStringLiteral("KbdInteractiveAuthentication no")});

    // The jump host first, then the target that goes through it.
    for (const SshPeer* peer : {&jump, &target}) {
        platform::Registry::instance().remove<view::AddLogic>();
        view::AddPage editor;
        view::AddLogic& form = view::AddLogic::instance();
        fillLogin(qobject_cast<view::BasicTab*>(editor.currentTab()),
                  peer == &jump ? QStringLiteral("bastion") : QStringLiteral("app-server"), *peer);
        if (peer == &target) {
            form.changeTab(5);
            auto* chooser = qobject_cast<view::JumpHostChooser*>(editor.currentTab());
            ASSERT_NE(chooser, nullptr);
            QListView* candidates = chooser->candidateList();
            ASSERT_EQ(candidates->model()->rowCount(), 1);
            candidates->show();
            emit candidates->clicked(candidates->model()->index(0, 0));
            form.changeTab(0);
        }
        auto* basic = qobject_cast<view::BasicTab*>(editor.currentTab());
        ASSERT_NE(basic, nullptr);
        basic->saveButton()->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
    }
    platform::Registry::instance().remove<view::AddLogic>();
    auto& hosts = core::HostServiceLogic::instance();
    ASSERT_EQ(hosts.state().hosts.size(), 2);

    // The list shows both; a click on the target opens its terminal.
    view::HostsPage page;
    ASSERT_EQ(page.rows()->rowCount(), 2);
    int targetRow = -1;
    for (int r = 0; r < 2; ++r) {
        if (page.rows()->index(r, view::HostListModel::NameColumn).data().toString() == QLatin1String("app-server"))
            targetRow = r;
    }
    ASSERT_GE(targetRow, 0);
    EXPECT_EQ(hosts.getHostById(page.hostIdAt(targetRow))->jumpHostIds->size(), 1);
    emit page.table()->openRequested(targetRow);
    view::TermLogic& logic = view::TermLogic::instance();
    ASSERT_EQ(logic.sessions().state.terms.size(), 1);
    core::TermModel* session = logic.sessions().current(core::Pane::Main);
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->key().endsWith(QStringLiteral("_") + SshTestUser::get().name));
    expectWorkingShell(session);
    // The target was reached through the jump host.
    EXPECT_TRUE(jump.readLog().contains(QStringLiteral("direct-tcpip")));
    EXPECT_TRUE(hosts.getHostById(session->host().id)->lastConnection.has_value());
    logic.sessions().close(session->key());
    EXPECT_TRUE(logic.sessions().empty());
}
