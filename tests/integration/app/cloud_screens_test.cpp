// The account and sync screens clicked through against orvane-server on
// loopback: sign-in with its agreement rule, registration with the e-mail
// code and its countdowns, the account dialog and sign-out, the backup list
// (restore, delete, the sync password reset), the sync password dialogs.
#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/logic/config/settings.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "support/cloud_server_peer.h"
#include "support/silent_listener.h"
#include "support/wait_until.h"
#include "view/common/widget/sync_dialogs.h"
#include "view/desktop/hosts/cloud/cloud_download.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/login/account_pages.h"
#include "view/desktop/login/cloud_wiring.h"
#include "view/desktop/login/user_info.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/screen_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace orvane;
using view::LoginPage;

// registered() creates the account with this password, and signIn() and the sign-in form test use
// it again, so the three agree by sharing the constant.
const QString accountPassword = QStringLiteral("correct horse 1");

// googletest builds a new fixture object for each test, so each one starts a server of its own.
// Tests about the sign-in form call registered() or nothing and go through the widgets; tests that
// only need a signed-in user call signIn(), which goes straight to the client.
class CloudScreensTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal failure here makes googletest skip the test body, but TearDown() still runs, so
        // it has to cope with a setup that stopped halfway.
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // The address is known only once the server has started, and it has to be in the
        // environment before the first request of the client.
        qputenv("ORVANE_CLOUD_SERVER", server.address().toUtf8());
        ASSERT_TRUE(core::ConfigServiceLogic::instance().initialMerge());
        view::wireCloud();
    }
    void TearDown() override
    {
        // The environment belongs to the whole process. Without this the next test would begin
        // with the address of a server that is gone, or of the silent listener the quit test puts
        // there.
        qunsetenv("ORVANE_CLOUD_SERVER");
        ScreenFixture::TearDown();
    }
    void registered()
    {
        // ASSERT_ macros return from the function they stand in, so they need one that returns
        // void. That is why this helper and signIn() give nothing back, while backupCount() uses
        // EXPECT_TRUE.
        ASSERT_TRUE(server.registerAccount(QStringLiteral("alice"), QStringLiteral("alice@example.com"), accountPassword));
    }
    // Creates the account and signs in without any page. It calls registered() itself, so a test
    // uses one or the other, not both.
    void signIn()
    {
        registered();
        bool done = false;
        // The callback ignores its result and sets `done` for a refusal as well, so the wait ends
        // either way; isLogin() below decides whether the sign-in worked.
        core::CloudClient::instance().login({QStringLiteral("alice"), accountPassword}, nullptr, [&](const auto&) { done = true; });
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
        ASSERT_TRUE(core::UserServiceLogic::instance().isLogin());
    }
    // Entries of toasts() are title and text joined by "|", and contains() compares whole entries.
    // A toast already in the list satisfies this at once, so where a second one with the same
    // title is expected the tests count entries instead.
    bool toastShown(const QString& text)
    {
        return test::waitUntil([&] { return toasts().contains(text); }, 10000);
    }
    // The server writes the codes it sends to its log, and this picks them out there. Each match
    // overwrites the one before, so after two codes for one address the newer is returned; with no
    // match the result is a null string.
    QString lastCode(const QString& email)
    {
        // The address is escaped because its dots would otherwise match any character. `\S+` ends
        // the code at the first white space, so the rest of the log line stays out.
        const QRegularExpression line(QStringLiteral("e-mail code for %1: (\\S+)").arg(QRegularExpression::escape(email)));
        QString code;
        auto it = line.globalMatch(QString::fromUtf8(server.log()));
        while (it.hasNext())
            code = it.next().captured(1);
        return code;
    }
    // Asks the server itself and not the list widget, so a test can tell a backup that is really
    // gone from a card that merely disappeared. A refused request and a missing answer both give
    // -1, which can't be mistaken for an empty list.
    int backupCount()
    {
        // Empty means "no answer yet". A plain int starting at 0 could not be told from an account
        // without backups.
        std::optional<int> count;
        core::CloudClient::instance().listBackups(nullptr, [&](const auto& a) { count = a.ok() ? int(a.data->size()) : -1; });
        EXPECT_TRUE(test::waitUntil([&] { return count.has_value(); }));
        return count.value_or(-1);
    }

    // Destroyed with the fixture object, after TearDown() has returned, so the server is still
    // there while ScreenFixture::TearDown() runs.
    test::CloudServerPeer server;
};

} // namespace

// The attempts build up one on the other: empty fields, a missing agreement, a wrong password,
// then the right one. The failure toasts are counted over the whole test, so adding a failing step
// changes the expected number.
TEST_F(CloudScreensTest, SignInNeedsBothInputsAndTheAgreementThenGoesToTheHosts)
{
    registered();
    LoginPage page(&window);
    page.show();
    auto* form = page.findChild<view::SignInForm*>();
    ASSERT_TRUE(form);
    // Both fields are still empty, so each has to get its own mark from a single click, not just
    // the first one found wanting.
    form->signInButton()->click();
    QStringList marks;
    for (QLabel* l : form->findChildren<QLabel*>()) {
        // Labels that are hidden or empty are left out, so only marks the user can see count. The
        // comparison below also fixes their order: name before password.
        if (l->isVisible() && !l->text().isEmpty() && l->text().startsWith(QStringLiteral("请输入")))
            marks << l->text();
    }
    EXPECT_EQ(marks, (QStringList{QStringLiteral("请输入用户名/邮箱"), QStringLiteral("请输入密码")}));

    // Taken before the click, so that any request the click caused would show as a difference in
    // the log.
    const QByteArray before = server.log();
    form->nameField()->setText(QStringLiteral("alice"));
    form->passwordField()->setText(accountPassword);
    form->signInButton()->click();
    EXPECT_TRUE(toastShown(QStringLiteral("登陆失败|请先阅读并同意用户协议")));
    QTest::qWait(100);
    // The short wait above matters: compared straight after the click, the logs could be equal
    // only because a request was still on its way.
    EXPECT_EQ(server.log(), before) << "unchecked agreement: no request at all";

    form->agreement()->setChecked(true);
    form->passwordField()->setText(QStringLiteral("wrong"));
    form->signInButton()->click();
    // The first of the two is the agreement toast from above, the second is the answer to the
    // wrong password. Only the title is matched, so the wording of the refusal is free to change.
    ASSERT_TRUE(test::waitUntil([&] { return toasts().filter(QStringLiteral("登陆失败|")).size() == 2; }, 10000));
    EXPECT_FALSE(core::UserServiceLogic::instance().isLogin());

    form->passwordField()->setText(accountPassword);
    form->signInButton()->click();
    ASSERT_TRUE(test::waitUntil([] { return core::UserServiceLogic::instance().isLogin(); }, 10000));
    // Read without another wait: by the time isLogin() is seen to be true, the menu and the route
    // must have changed too.
    EXPECT_EQ(view::MenuLogic::instance().state.selectedMenu.value(), QStringLiteral("hosts"));
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/hosts"));

    // "更多" offers the other two pages, each closing the sheet first.
    page.findChild<QPushButton*>(QStringLiteral("OpenMore"))->click();
    QDialog* sheet = openDialog(QStringLiteral("MoreSheetDialog"));
    ASSERT_TRUE(sheet);
    sheet->findChild<QPushButton*>(QStringLiteral("OpenChangeEmail"))->click();
    // openDialog() gives null when no dialog of that name is open, so the sheet has to be closed
    // by the time click() returns.
    EXPECT_FALSE(openDialog(QStringLiteral("MoreSheetDialog")));
    EXPECT_EQ(page.currentIndex(), LoginPage::ChangeEmail);
    // Searched from the current page and not from `page`, because the register form has a button
    // of the same name and a search from the top could find that one.
    page.currentWidget()->findChild<QPushButton*>(QStringLiteral("BackToSignIn"))->click();
    page.findChild<QPushButton*>(QStringLiteral("OpenMore"))->click();
    openDialog(QStringLiteral("MoreSheetDialog"))->findChild<QPushButton*>(QStringLiteral("OpenResetPassword"))->click();
    EXPECT_EQ(page.currentIndex(), LoginPage::ResetPassword);
}

// Follows the code button through its states: refused locally, waiting for the server, counting
// from 120, free, refused by the server, counting from 60. The registration itself then uses the
// second address.
TEST_F(CloudScreensTest, RegistrationSendsACodeCountsDownAndRegisters)
{
    LoginPage page(&window);
    page.show();
    page.findChild<QPushButton*>(QStringLiteral("OpenRegister"))->click();
    auto* form = page.findChild<view::RegisterForm*>();
    ASSERT_EQ(page.currentWidget(), form);

    // No address is entered yet, so the click is refused and no countdown starts; the button must
    // stay usable for the corrected attempt.
    form->codeButton->click();
    EXPECT_TRUE(toastShown(QStringLiteral("获取失败|请输入邮箱")));
    EXPECT_TRUE(form->codeButton->isEnabled());

    form->email.edit->setText(QStringLiteral("bob@example.com"));
    form->codeButton->click();
    EXPECT_FALSE(form->codeButton->isEnabled()) << "disabled at once";
    // The button is disabled by the click, but the count starts only later, so the two are checked
    // apart: the first at once, the second with a wait.
    ASSERT_TRUE(test::waitUntil([&] { return form->codeButton->remaining() > 0; }, 10000));
    // Holds only until the first tick lowers the number, so it is read directly after the count is
    // seen to have started.
    EXPECT_EQ(form->codeButton->text(), QStringLiteral("120 秒后重试"));
    EXPECT_FALSE(lastCode(QStringLiteral("bob@example.com")).isEmpty());

    // The count runs down (quickly here), then the button is free and the next count is 60.
    form->codeButton->findChild<QTimer*>(QStringLiteral("EmailCodeCountdown"))->setInterval(1);
    // With a tick each millisecond, the 120 steps need little more than a tenth of a second and
    // fit the ten-second limit; at one tick a second they would take two minutes.
    ASSERT_TRUE(test::waitUntil([&] { return form->codeButton->isEnabled(); }, 10000));
    EXPECT_EQ(form->codeButton->text(), QStringLiteral("获取验证码"));
    EXPECT_EQ(form->codeButton->nextCount(), 60);
    // The server allows one code a minute per address: its refusal is shown
    // and the button is usable again at once.
    form->codeButton->click();
    // Two entries, because the missing address at the start of the test already left one with this
    // title.
    ASSERT_TRUE(test::waitUntil([&] { return toasts().filter(QStringLiteral("获取失败|")).size() == 2; }, 10000));
    EXPECT_TRUE(form->codeButton->isEnabled());
    // Back to one tick a second before the next count. At one millisecond the label would have
    // moved on from 60 before it could be read.
    form->codeButton->findChild<QTimer*>(QStringLiteral("EmailCodeCountdown"))->setInterval(1000);
    // Another address, since the first one is still within its minute at the server and would be
    // refused again.
    form->email.edit->setText(QStringLiteral("robert@example.com"));
    form->codeButton->click();
    ASSERT_TRUE(test::waitUntil([&] { return form->codeButton->remaining() > 0; }, 10000));
    EXPECT_EQ(form->codeButton->text(), QStringLiteral("60 秒后重试"));

    form->name.edit->setText(QStringLiteral("bob"));
    // The code is looked up by the address now in the form; the one sent to the earlier address is
    // another entry in the log.
    form->code.edit->setText(lastCode(QStringLiteral("robert@example.com")));
    form->password.edit->setText(QStringLiteral("a long pass 1"));
    form->confirm.edit->setText(QStringLiteral("a long pass 2"));
    form->registerButton->click();
    // The mismatch is marked at both entries, and directly after the click, so there is no answer
    // to wait for.
    EXPECT_EQ(form->password.error->text(), QStringLiteral("两次密码不一致，请确认密码"));
    EXPECT_EQ(form->confirm.error->text(), QStringLiteral("两次密码不一致，请确认密码"));
    form->confirm.edit->setText(QStringLiteral("a long pass 1"));
    form->registerButton->click();
    EXPECT_TRUE(toastShown(QStringLiteral("注册成功|恭喜注册成功！可进行登录")));
    EXPECT_EQ(page.currentWidget(), form) << "the page stays open";
    // Asking the server for a token with the new name and password shows that the account exists
    // there, which the toast alone does not.
    EXPECT_FALSE(server.token(QStringLiteral("bob"), QStringLiteral("a long pass 1")).isEmpty());
    form->findChild<QPushButton*>(QStringLiteral("BackToSignIn"))->click();
    EXPECT_EQ(page.currentIndex(), LoginPage::SignIn);
}

TEST_F(CloudScreensTest, TheAccountDialogShowsTheAccountAndSignsOut)
{
    signIn();
    // Gives the sign-out something to clear. Without it the check for an empty setting at the end
    // would hold from the start.
    ASSERT_TRUE(core::Settings::set(core::Settings::synPwd, QStringLiteral("sync")));
    view::MenuLogic::instance().openAccount();
    QDialog* dialog = openDialog(QStringLiteral("UserInfoDialog"));
    ASSERT_TRUE(dialog);
    auto* info = dialog->findChild<view::UserInfo*>();
    EXPECT_EQ(info->findChild<QLabel*>(QStringLiteral("UserInfoName"))->text(), QStringLiteral("alice"));
    EXPECT_EQ(info->findChild<QLabel*>(QStringLiteral("UserInfoEmail"))->text(), QStringLiteral("alice@example.com"));
    EXPECT_EQ(info->findChild<QLabel*>(QStringLiteral("UserInfoId"))->text(), QStringLiteral("--")) << "the server's ids are short";
    // The account was made moments ago, and daysTogether() counts completed days only, so the
    // first day reads 0.
    EXPECT_EQ(info->findChild<QLabel*>(QStringLiteral("UserInfoDays"))->text(), QStringLiteral("0 天"));

    info->signOutButton()->click();
    // Checked without waiting: dialog, login state, setting and route must all have changed when
    // click() returns.
    EXPECT_FALSE(openDialog(QStringLiteral("UserInfoDialog")));
    EXPECT_FALSE(core::UserServiceLogic::instance().isLogin());
    EXPECT_EQ(core::Settings::get(core::Settings::synPwd), QString());
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/login"));
}

// Needs neither window nor server, as both functions work on their arguments alone; hence a plain
// TEST without the fixture.
TEST(UserInfo, TheIdIsMaskedAndTheDaysCountWholeDays)
{
    // Eight characters are enough for the first four and the last four around the asterisks. With
    // seven, or none, the result is "--".
    EXPECT_EQ(view::UserInfo::maskedId(QStringLiteral("12345678")), QStringLiteral("1234****5678"));
    EXPECT_EQ(view::UserInfo::maskedId(QStringLiteral("1234567")), QStringLiteral("--"));
    EXPECT_EQ(view::UserInfo::maskedId(QString()), QStringLiteral("--"));
    const QDateTime now = QDateTime::currentDateTime();
    // Qt::ISODate drops the milliseconds, which moves the start slightly back: 12:00:00.700 is
    // written as 12:00:00, so the span is a day and 0.7 s and still counts as 1. An hour, below,
    // is rounded down to 0.
    EXPECT_EQ(view::UserInfo::daysTogether(now.addDays(-1).toString(Qt::ISODate), now), 1);
    EXPECT_EQ(view::UserInfo::daysTogether(now.addSecs(-3600).toString(Qt::ISODate), now), 0);
    // Text that isn't a date and a null string both count as 0 days, so the label has a number to
    // show in either case.
    EXPECT_EQ(view::UserInfo::daysTogether(QStringLiteral("not a date"), now), 0);
    EXPECT_EQ(view::UserInfo::daysTogether(QString(), now), 0);
}

TEST_F(CloudScreensTest, TheBackupListRestoresDeletesAndResetsTheSyncPassword)
{
    signIn();
    // Stored before the first backup() so that the sync has its password; no password dialog is
    // answered in this test.
    ASSERT_TRUE(core::Settings::set(core::Settings::synPwd, QStringLiteral("sync")));
    core::HostModel host;
    // A fixed id lets the test find the same host again after the restore has replaced its data.
    host.id = QStringLiteral("h1");
    host.name = QStringLiteral("web");
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.groupId = QStringLiteral("default");
    host.username = QStringLiteral("root");
    host.encoding = QStringLiteral("utf-8");
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host));
    // Each round waits for its callback before the next begins. `result` is declared inside the
    // loop, so the second round can't be satisfied by the first one's answer.
    for (int i = 0; i < 2; ++i) {
        std::optional<core::SyncResult> result;
        core::CloudSync::instance().backup([&](const core::SyncResult& r) { result = r; });
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok()) << result->message.toStdString();
    }

    view::HostsPage hosts(&window);
    hosts.show();
    hosts.findChild<QPushButton*>(QStringLiteral("HostsCloudDownload"))->click();
    QDialog* dialog = openDialog(QStringLiteral("CloudDownloadDialog"));
    ASSERT_TRUE(dialog);
    auto* list = dialog->findChild<view::CloudDownload*>();
    // Looked up anew at each call, because the set of cards changes with every delete; a list kept
    // from earlier would go on naming the old ones.
    auto cards = [&] { return list->findChildren<QWidget*>(QStringLiteral("CloudBackupCard")); };
    ASSERT_TRUE(test::waitUntil([&] { return cards().size() == 2; }, 10000));
    EXPECT_TRUE(cards()[0]->findChild<QLabel*>(QStringLiteral("CloudBackupTime"))->text().startsWith(QStringLiteral("备份时间: ")));

    // Restore: the host's edit here is replaced by the backup's.
    host.name = QStringLiteral("edited");
    // Without this edit the name would already be "web" and the wait below would pass before
    // anything was restored. Either card would do, as both backups were made while the host had
    // that name.
    ASSERT_TRUE(core::HostServiceLogic::instance().updateHost(host));
    cards()[0]->findChild<QPushButton*>(QStringLiteral("CloudBackupDownload"))->click();
    ASSERT_TRUE(test::waitUntil([] {
        return core::HostServiceLogic::instance().getHostById(QStringLiteral("h1"))->name == QStringLiteral("web");
    }, 30000));

    // Delete asks first; the list then has one card.
    cards()[1]->findChild<QPushButton*>(QStringLiteral("CloudBackupDelete"))->click();
    QDialog* confirm = openDialog(QStringLiteral("CloudBackupDeleteDialog"));
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton*>(QStringLiteral("CloudBackupDeleteOk"))->click();
    EXPECT_TRUE(toastShown(QStringLiteral("已删除|该云端记录已被删除!")));
    ASSERT_TRUE(test::waitUntil([&] { return cards().size() == 1; }, 10000));
    // The card has gone from the widget; this makes sure the backup has gone from the server as
    // well.
    EXPECT_EQ(backupCount(), 1);

    list->findChild<QPushButton*>(QStringLiteral("ResetSyncPassword"))->click();
    QDialog* reset = openDialog(QStringLiteral("SyncPasswordResetDialog"));
    ASSERT_TRUE(reset);
    reset->findChild<QPushButton*>(QStringLiteral("SyncPasswordResetConfirm"))->click();
    EXPECT_TRUE(toastShown(QStringLiteral("已重置|本地同步密码已被重置!")));
    EXPECT_EQ(core::Settings::get(core::Settings::synPwd), QString());
    EXPECT_EQ(backupCount(), 1) << "the backups on the server stay";

    // The sync password has just been cleared, so this also shows that deleting a backup works
    // without one.
    cards()[0]->findChild<QPushButton*>(QStringLiteral("CloudBackupDelete"))->click();
    openDialog(QStringLiteral("CloudBackupDeleteDialog"))->findChild<QPushButton*>(QStringLiteral("CloudBackupDeleteOk"))->click();
    // That no card is left doesn't yet mean the message has appeared, so both are awaited before
    // its text is read.
    ASSERT_TRUE(test::waitUntil([&] { return cards().isEmpty() && list->status()->isVisible(); }, 10000));
    EXPECT_EQ(list->status()->text(), QStringLiteral("云端暂无同步数据"));
}

TEST_F(CloudScreensTest, SyncAsksForAPasswordTwiceAndStoresOnlyTwoEqualEntries)
{
    signIn();
    view::HostsPage hosts(&window);
    hosts.show();
    auto* sync = hosts.findChild<QPushButton*>(QStringLiteral("HostsCloudSync"));
    // One full round through the dialogs: sync button, notice, password entry, then OK or Cancel.
    // It can run again only while no password is stored, because the notice opens only as long as
    // one has to be asked for.
    auto answer = [&](const QString& first, const QString& second, bool cancel) {
        sync->click();
        QDialog* notice = nullptr;
        // The assignment inside the condition is intended: it keeps the dialog as soon as it is
        // found and ends the wait, since a null pointer counts as false.
        EXPECT_TRUE(test::waitUntil([&] { return (notice = openDialog(QStringLiteral("SyncPasswordNoticeDialog"))); }, 10000));
        if (!notice)
            return;
        notice->reject(); // a click outside or Escape
        EXPECT_TRUE(notice->isVisible()) << "the notice is not dismissed";
        notice->findChild<QPushButton*>(QStringLiteral("SyncPasswordUnderstood"))->click();
        QDialog* entry = openDialog(QStringLiteral("SyncPasswordEntryDialog"));
        ASSERT_TRUE(entry);
        auto* form = entry->findChild<view::SyncPasswordEntry*>();
        EXPECT_EQ(form->first()->echoMode(), QLineEdit::Password);
        entry->findChild<QPushButton*>(QStringLiteral("SyncPasswordFirstEye"))->click();
        EXPECT_EQ(form->first()->echoMode(), QLineEdit::Normal);
        form->first()->setText(first);
        form->second()->setText(second);
        (cancel ? form->cancelButton() : form->okButton())->click();
        // The entry dialog closes after any answer, unequal passwords included; the toast then
        // gives the reason.
        EXPECT_FALSE(openDialog(QStringLiteral("SyncPasswordEntryDialog")));
    };
    answer(QStringLiteral("one"), QStringLiteral("two"), false);
    EXPECT_TRUE(toastShown(QStringLiteral("提示|两次密码输入不一致")));
    // The entries are equal here, so only Cancel can be what keeps them from being stored. It is
    // reported like an empty input.
    answer(QStringLiteral("one"), QStringLiteral("one"), true);
    EXPECT_TRUE(toastShown(QStringLiteral("提示|输入不能为空")));
    // Checked after both failed rounds: neither may leave a password behind or send a backup.
    EXPECT_EQ(core::Settings::get(core::Settings::synPwd), QString());
    EXPECT_EQ(backupCount(), 0);

    answer(QStringLiteral("same"), QStringLiteral("same"), false);
    EXPECT_TRUE(toastShown(QStringLiteral("同步中|数据同步中，请稍等")));
    EXPECT_TRUE(toastShown(QStringLiteral("同步完成|全部数据已同步完成")));
    EXPECT_EQ(core::Settings::get(core::Settings::synPwd), QStringLiteral("same"));
    EXPECT_EQ(backupCount(), 1);
}

TEST_F(CloudScreensTest, WhenTheServerEndsTheSignInTheWindowSaysSoAndShowsTheSignInPage)
{
    signIn();
    ASSERT_TRUE(server.admin({QStringLiteral("user"), QStringLiteral("disable"), QStringLiteral("--name"), QStringLiteral("alice")}));
    // The client still takes itself for signed in. This request is the one the server refuses now,
    // and the toast and the page change follow from that answer.
    core::UserServiceLogic::instance().fetchUser();
    EXPECT_TRUE(toastShown(QStringLiteral("操作失败|未登录，请先进行登录")));
    EXPECT_EQ(view::MenuLogic::instance().state.selectedMenu.value(), QStringLiteral("login"));
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/login"));
}

TEST_F(CloudScreensTest, QuittingUploadsFirstAndWaitsTenSecondsAtMostSayingSo)
{
    signIn();
    ASSERT_TRUE(core::Settings::set(core::Settings::synPwd, QStringLiteral("sync")));
    // With this setting and a stored sync password, quitting has something to upload first.
    ASSERT_TRUE(core::Settings::set(core::Settings::syncTime, core::SyncTime::BeforeClose));
    view::HomeLogic& home = view::HomeLogic::instance();
    int exits = 0;
    // Replaces the real exit, which would end the test process, with a counter. The lambda refers
    // to the local `exits` while HomeLogic outlives the test, so it is taken out again at the end.
    home.exitProcess = [&](int) { ++exits; };

    home.confirmQuit();
    EXPECT_TRUE(openDialog(QStringLiteral("QuitUploadDialog"))) << "the window says what it waits for";
    ASSERT_TRUE(test::waitUntil([&] { return exits == 1; }, 15000));
    // An exit at the time limit would also have raised the counter; the backup on the server shows
    // that this one came after a finished upload.
    EXPECT_EQ(backupCount(), 1) << "the upload finished before the exit";

    // A server that takes the request and never answers: the exit comes at the limit.
    test::SilentListener silent;
    // Changed only after the first quit is done. The second upload is expected to go to the new
    // address, without signing in again.
    qputenv("ORVANE_CLOUD_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(silent.port()).toUtf8());
    QElapsedTimer clock;
    clock.start();
    home.confirmQuit();
    ASSERT_TRUE(test::waitUntil([&] { return exits == 2; }, 20000));
    // The 500 ms leave room for a timer that fires slightly early. An exit well before the limit
    // would mean the upload had been given up too soon.
    EXPECT_GE(clock.elapsed(), view::quitUploadLimitMs - 500);
    EXPECT_FALSE(openDialog(QStringLiteral("QuitUploadDialog")));
    home.exitProcess = nullptr;
}
