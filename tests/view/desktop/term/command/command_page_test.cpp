// The snippets page of the terminal's side panel over a throwaway store:
// browsing groups, searching, the row menu and sharing to the market.
#include "command_test_support.h"

#include "core/logic/command/command_view_state.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"
#include "view/desktop/term/command/add_command.h"
#include "view/desktop/term/command/command_empty_view.h"
#include "view/desktop/term/command/command_group.h"
#include "view/desktop/term/command/command_info.h"
#include "view/desktop/term/command/command_list_model.h"
#include "view/desktop/term/command/command_logic.h"
#include "view/desktop/term/command/command_page.h"
#include "view/desktop/term/command/command_share.h"
#include "view/desktop/term/command/use_command.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;
using view::CommandListModel;
using view::CommandLogic;
using view::CommandPage;

namespace {

// The helpers are static and keep nothing: each reads the page or menu it is given, while the
// catalogue behind them is filled by addGroup and addSnippet of the base fixture.
class CommandPageTest : public test::CommandFixture {
protected:
    /// The page's rows as "G:name" (group) or "S:name" (snippet).
    static QStringList rows(const CommandPage& page)
    {
        QStringList out;
        // A row counts as a group when groupAt yields something for it. The prefix lets one list
        // comparison check kind, name and order together.
        const CommandListModel* model = page.model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << (model->groupAt(row) ? QStringLiteral("G:") : QStringLiteral("S:"))
                       + model->index(row).data().toString();
        return out;
    }
    static bool showsEmptyState(const CommandPage& page)
    {
        // isVisibleTo tells whether a widget would show if the page were shown, so the answer also
        // holds for a page that is still hidden. It takes a non-const ancestor, hence the casts.
        // Both halves count: the view must be there and the list must be gone.
        return page.emptyView()->isVisibleTo(const_cast<CommandPage*>(&page))
               && !page.list()->isVisibleTo(const_cast<CommandPage*>(&page));
    }
    static void click(CommandPage& page, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // visualRect is in viewport coordinates, so the click below has to go to the viewport and
        // not to the list itself.
        const QRect rect = page.list()->visualRect(page.model()->index(row));
        QTest::mouseClick(page.list()->viewport(), button, {}, rect.center());
    }
    static QStringList actionTexts(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << a->text();
        return out;
    }
    // Compares the whole text and gives null when no entry matches.
    static QAction* action(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(CommandPageTest, BrowsesGroupsAndSnippetsAndShowsTheEmptyStateOnlyForAnEmptyCatalogue)
{
    CommandPage page(&window);
    page.resize(350, 700);
    page.show();
    EXPECT_TRUE(showsEmptyState(page));
    EXPECT_EQ(page.emptyView()->caption(), QStringLiteral("你还没有添加快捷命令"));
    EXPECT_TRUE(page.backRow()->isHidden());

    // The page already exists when the catalogue is filled, so the checks below also prove that it
    // follows the store without being rebuilt.
    const core::CommandGroupModel docker = addGroup(QStringLiteral("docker"));
    const core::CommandGroupModel empty = addGroup(QStringLiteral("empty"));
    addSnippet(QStringLiteral("top level"), QStringLiteral("uptime"));
    addSnippet(QStringLiteral("logs"), QStringLiteral("docker logs -f {[$容器]}"), docker.id);
    EXPECT_FALSE(showsEmptyState(page));
    // Groups come before snippets. "logs" is missing because it belongs to docker, and only
    // records of the top level are listed here.
    EXPECT_EQ(rows(page), (QStringList{"G:docker", "G:empty", "S:top level"}));

    // A click on a group opens it: its snippets only, under the row back.
    click(page, 0);
    // The open group lives in the shared CommandLogic and not in the page, so the state and the
    // rows are checked side by side.
    EXPECT_EQ(CommandLogic::instance().state.currentGroupId.value(), docker.id);
    EXPECT_EQ(rows(page), QStringList{"S:logs"});
    EXPECT_FALSE(page.backRow()->isHidden());
    EXPECT_TRUE(page.backRow()->accessibleName().startsWith(QStringLiteral("docker")));
    QTest::mouseClick(page.backRow(), Qt::LeftButton);
    // "0" is the id of the top level, the same value addSnippet uses when no group is given.
    EXPECT_EQ(CommandLogic::instance().state.currentGroupId.value(), QStringLiteral("0"));
    EXPECT_EQ(rows(page), (QStringList{"G:docker", "G:empty", "S:top level"}));

    // By keyboard: Enter opens the group, Backspace goes back. An empty
    // group shows an empty list, not the empty state.
    page.list()->setFocus();
    // Row 1 is "empty", the second group in the list above.
    page.list()->setCurrentIndex(page.model()->index(1));
    QTest::keyClick(page.list(), Qt::Key_Return);
    EXPECT_EQ(CommandLogic::instance().state.currentGroupName.value(), QStringLiteral("empty"));
    EXPECT_TRUE(rows(page).isEmpty());
    EXPECT_FALSE(showsEmptyState(page));
    QTest::keyClick(page.list(), Qt::Key_Backspace);
    EXPECT_EQ(CommandLogic::instance().state.currentGroupId.value(), QStringLiteral("0"));

    // A rebuilt panel shows the group browsed before.
    CommandLogic::instance().openGroup(docker);
    // The group is opened before this page is built, so the page has to read the current state
    // while it is constructed; waiting for the next change would leave it at the top level.
    CommandPage again(&window);
    EXPECT_EQ(rows(again), QStringList{"S:logs"});
    EXPECT_FALSE(again.backRow()->isHidden());
}

TEST_F(CommandPageTest, SearchLooksThroughEveryGroupAndEnterOpensTheSendDialog)
{
    const core::CommandGroupModel disks = addGroup(QStringLiteral("Disks"));
    // Only the code holds "DF", in upper case, and only the group's name holds "disk". The two
    // searches below can therefore tell matches on code, name and group apart.
    addSnippet(QStringLiteral("usage"), QStringLiteral("DF -h {[$mount]}"), disks.id);
    addSnippet(QStringLiteral("memory"), QStringLiteral("free -m"));
    addSnippet(QStringLiteral("disk inodes"), QStringLiteral("df -i"));
    CommandPage page(&window);
    page.show();

    QTest::keyClicks(page.searchField(), QStringLiteral("df"));
    EXPECT_EQ(rows(page), (QStringList{"S:usage", "S:disk inodes"})); // by code, ignoring case, in every group
    page.searchField()->setText(QStringLiteral("disk"));
    // "usage" stays out although it lies in the matching group: neither its name nor its code
    // contains "disk", so a group's match does not bring its snippets along.
    EXPECT_EQ(rows(page), (QStringList{"G:Disks", "S:disk inodes"})); // a group by its name
    page.searchField()->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(rows(page).isEmpty());
    // A search without results leaves the list in place; the empty state depends on the catalogue,
    // which still has records.
    EXPECT_FALSE(showsEmptyState(page));

    // Down goes to the results; Enter on a snippet opens its send dialog.
    page.searchField()->setText(QStringLiteral("memory"));
    QTest::keyClick(page.searchField(), Qt::Key_Down);
    EXPECT_TRUE(page.list()->hasFocus());
    QTest::keyClick(page.list(), Qt::Key_Return);
    auto* dialog = openDialog(QStringLiteral("UseCommandDialog"));
    ASSERT_TRUE(dialog);
    // The chosen snippet is held in the shared state while its dialog is open, and rejecting the
    // dialog clears it again.
    EXPECT_EQ(CommandLogic::instance().state.selectedCommand.value()->name, QStringLiteral("memory"));
    EXPECT_EQ(dialog->findChild<view::UseCommand*>()->editor()->text(), QStringLiteral("free -m"));
    dialog->reject();
    EXPECT_FALSE(CommandLogic::instance().state.selectedCommand.value().has_value());

    // A click on a snippet does the same.
    page.searchField()->clear();
    click(page, 2); // after the group and "memory"
    ASSERT_TRUE(openDialog(QStringLiteral("UseCommandDialog")));
    EXPECT_EQ(CommandLogic::instance().state.selectedCommand.value()->name, QStringLiteral("disk inodes"));
}

TEST_F(CommandPageTest, ThePlusButtonCreatesTheFirstSnippetAndTheFolderButtonItsGroup)
{
    CommandPage page(&window);
    page.resize(350, 700);
    page.show();
    ASSERT_TRUE(showsEmptyState(page));

    // "分组管理": the add dialog on its groups tab; "添加分组", a name, Enter.
    QTest::mouseClick(page.groupsButton(), Qt::LeftButton);
    auto* dialog = openDialog<view::AddCommand>(QStringLiteral("AddCommand"));
    ASSERT_TRUE(dialog);
    auto* groups = qobject_cast<view::CommandGroup*>(dialog->currentTab());
    ASSERT_TRUE(groups);
    QTest::mouseClick(groups->findChild<QPushButton*>(QStringLiteral("AddCommandGroupButton")), Qt::LeftButton);
    auto* groupDialog = openDialog(QStringLiteral("CommandGroupDialog"));
    ASSERT_TRUE(groupDialog);
    auto* groupName = groupDialog->findChild<QLineEdit*>(QStringLiteral("CommandGroupNameField"));
    groupName->insert(QStringLiteral("运维"));
    QTest::keyClick(groupName, Qt::Key_Return);
    ASSERT_EQ(service().state().commandGroups.size(), 1) << "Enter saves the typed name";
    EXPECT_EQ(service().state().commandGroups.at(0).name, QStringLiteral("运维"));
    EXPECT_FALSE(openDialog(QStringLiteral("CommandGroupDialog")));
    dialog->reject();
    QApplication::processEvents();

    // "创建命令": the same dialog on an empty snippet form, saved into the list.
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    dialog = openDialog<view::AddCommand>(QStringLiteral("AddCommand"));
    ASSERT_TRUE(dialog);
    auto* form = qobject_cast<view::CommandInfo*>(dialog->currentTab());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->nameField()->text().isEmpty());
    EXPECT_FALSE(CommandLogic::instance().state.editingCommand.value().has_value());
    QTest::keyClicks(form->nameField(), QStringLiteral("uptime"));
    form->editor()->setText(QStringLiteral("uptime"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_EQ(service().listAllCommands().size(), 1);
    EXPECT_EQ(service().listAllCommands().at(0).code, QStringLiteral("uptime"));
    EXPECT_EQ(rows(page), (QStringList{"G:运维", "S:uptime"}));
    EXPECT_FALSE(showsEmptyState(page));
}

TEST_F(CommandPageTest, TheRowMenuEditsAndDeletesAndTellsTheMarketWhenSignedIn)
{
    const core::CommandModel kept = addSnippet(QStringLiteral("first"), QStringLiteral("id"));
    addSnippet(QStringLiteral("second"), QStringLiteral("who"));
    const core::CommandModel removed = addSnippet(QStringLiteral("third"), QStringLiteral("w"));
    QStringList unUsed;
    test::ScriptedCloudService::install().unUse = [&](const QString& id, const core::CloudService::Done<core::NoData>& done) {
        unUsed << id;
        done(test::ScriptedCloudService::refused<core::NoData>(QStringLiteral("没有这条命令")));
    };
    CommandPage page(&window);
    page.show();
    EXPECT_EQ(page.openRowMenu(-1, QPoint()), nullptr);

    QMenu* menu = page.openRowMenu(1, page.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTexts(menu), (QStringList{"编辑", "删除", "分享命令市场"}));
    EXPECT_GE(menu->actionGeometry(menu->actions().at(0)).height(), 44);
    // Signed out: deleted here, nothing sent.
    action(menu, QStringLiteral("删除"))->trigger();
    EXPECT_EQ(rows(page), (QStringList{"S:first", "S:third"}));
    EXPECT_EQ(service().listAllCommands().size(), 2);
    EXPECT_TRUE(unUsed.isEmpty());
    EXPECT_TRUE(toasts().isEmpty());

    // Signed in, the market is told; its refusal is shown and the snippet stays deleted.
    signIn();
    action(page.openRowMenu(1, QPoint()), QStringLiteral("删除"))->trigger();
    EXPECT_EQ(rows(page), QStringList{"S:first"});
    EXPECT_TRUE(service().listAllCommands().size() == 1);
    EXPECT_EQ(unUsed, QStringList{removed.id});
    EXPECT_TRUE(toasts().contains(QStringLiteral("命令市场未更新|没有这条命令")));

    // "编辑" opens the form on the snippet.
    action(page.openRowMenu(0, QPoint()), QStringLiteral("编辑"))->trigger();
    auto* editor = openDialog<view::AddCommand>(QStringLiteral("AddCommand"));
    ASSERT_TRUE(editor);
    auto* form = qobject_cast<view::CommandInfo*>(editor->currentTab());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("first"));
    EXPECT_EQ(form->editor()->text(), QStringLiteral("id"));
    EXPECT_EQ(CommandLogic::instance().state.editingCommand.value()->id, kept.id);
}

TEST_F(CommandPageTest, SharingNeedsASignInAConfirmationAndACategoryAndShowsTheMarketsAnswer)
{
    const core::CommandModel snippet = addSnippet(QStringLiteral("ports"), QStringLiteral("ss -ltn"));
    int classRequests = 0;
    QList<api::ShareRequest> shared;
    view::CommandShare::start(snippet);
    EXPECT_TRUE(toasts().contains(QStringLiteral("分享失败|你还未登录，请登录之后分享命令")));
    EXPECT_FALSE(openDialog(QStringLiteral("CommandShareConfirmDialog")));

    // Without a cloud client the user is told so; nothing claims success.
    signIn();
    view::CommandShare::start(snippet);
    QDialog* confirm = openDialog(QStringLiteral("CommandShareConfirmDialog"));
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton*>(QStringLiteral("CommandShareConfirm"))->click();
    EXPECT_TRUE(toasts().contains(QStringLiteral("分享失败|命令市场尚未接入，暂时无法分享")));
    EXPECT_FALSE(openDialog(QStringLiteral("CommandShareDialog")));

    // With one: the categories, then the request.
    test::ScriptedCloudService& cloud = test::ScriptedCloudService::install();
    QByteArray classes =
        R"({"success":true,"code":"200","data":[{"id":3,"name":"运维","userId":0,"sort":1,"createTime":"","updateTime":""},)"
        R"({"id":7,"name":"网络","userId":0,"sort":2,"createTime":"","updateTime":""}]})";
    cloud.classes = [&](const core::CloudService::Done<QList<api::MarketClass>>& done) {
        ++classRequests;
        done(test::ScriptedCloudService::listFromBody<api::MarketClass>(classes));
    };
    core::CloudService::Done<core::NoData> reply;
    auto answer = [&](const QByteArray& body) { reply(core::plainAnswer(core::HttpService::readReply(200, {}, body))); };
    cloud.share = [&](const api::ShareRequest& body, const core::CloudService::Done<core::NoData>& done) {
        shared << body;
        reply = done;
    };
    view::CommandShare::chooseCategory(snippet);
    QDialog* dialog = openDialog(QStringLiteral("CommandShareDialog"));
    ASSERT_TRUE(dialog);
    auto* share = dialog->findChild<view::CommandShare*>();
    EXPECT_EQ(share->categoryField()->count(), 2);
    EXPECT_EQ(share->categoryField()->itemText(1), QStringLiteral("网络"));
    share->okButton()->click();
    EXPECT_TRUE(toasts().contains(QStringLiteral("输入不能为空|请选择命令分类")));
    EXPECT_TRUE(shared.isEmpty());

    share->categoryField()->setCurrentIndex(1);
    share->okButton()->click();
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(QJsonDocument(shared.at(0).toJson()).toJson(QJsonDocument::Compact),
              QStringLiteral(R"({"classId":7,"content":"ss -ltn","share":1,"syncCommandId":"%1","title":"ports"})")
                  .arg(snippet.id).toUtf8());
    EXPECT_FALSE(share->okButton()->isEnabled()); // one request at a time
    answer(R"({"success":false,"code":"409","message":"该命令已分享"})");
    EXPECT_TRUE(toasts().contains(QStringLiteral("分享失败|该命令已分享")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(share->okButton()->isEnabled());
    share->okButton()->click();
    answer(""); // no answer at all
    EXPECT_TRUE(toasts().contains(QStringLiteral("分享失败|请求失败，请稍后重试")));
    share->okButton()->click();
    answer(R"({"success":true,"code":"200"})");
    EXPECT_TRUE(toasts().contains(QStringLiteral("分享成功|恭喜你已经成功分享到命令市场")));
    EXPECT_FALSE(dialog->isVisible());

    // A failed category list is said, and no dialog opens.
    classes = R"({"success":false,"code":"500","message":"x"})";
    view::CommandShare::chooseCategory(snippet);
    EXPECT_TRUE(toasts().contains(QStringLiteral("失败|命令分类加载失败，请稍后重试")));
    EXPECT_EQ(classRequests, 2);
}
