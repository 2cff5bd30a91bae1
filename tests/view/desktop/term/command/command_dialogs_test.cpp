// The snippet form, the group management and the send dialog over a
// throwaway store; what the send dialog types is read from the terminals.
#include "command_test_support.h"
#include "support/password_host.h"

#include "core/logic/command/command_view_state.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/term/command/add_command.h"
#include "view/desktop/term/command/command_empty_view.h"
#include "view/desktop/term/command/command_group.h"
#include "view/desktop/term/command/command_info.h"
#include "view/desktop/term/command/command_logic.h"
#include "view/desktop/term/command/param_chips.h"
#include "view/desktop/term/command/use_command.h"
#include "view/desktop/term/term_logic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using view::CommandLogic;

namespace {

// Adds shortcuts to the shared command fixture: one opens the snippet form in its real dialog, the
// other turns parameter positions into short strings that can be compared in one line.
class CommandDialogsTest : public test::CommandFixture {
protected:
    static view::CommandInfo* openForm(const std::optional<core::CommandModel>& editing)
    {
        // The snippet to edit is set before the dialog opens, because the form takes its starting
        // values from this state; nullopt gives an empty form for a new snippet. Tab 0 is chosen
        // so that currentTab() is the form. On another tab the cast below would return null.
        CommandLogic::instance().state.editingCommand.set(editing);
        CommandLogic::instance().changeAddSelectedTab(0);
        auto* dialog = view::AddCommand::open(nullptr);
        return qobject_cast<view::CommandInfo*>(dialog->currentTab());
    }
    // Written as start-end:name, with the end just past the closing brace.
    static QStringList offsets(const QList<core::CodeParam>& params)
    {
        QStringList out;
        for (const core::CodeParam& p : params)
            out << QStringLiteral("%1-%2:%3").arg(p.start).arg(p.end).arg(p.paramName);
        return out;
    }
};

core::HostModel unreachable(const char* id)
{
    return test::unreachableHost(QString::fromLatin1(id));
}

} // namespace

TEST_F(CommandDialogsTest, TheFormFollowsThePlaceholdersAsTypedAndSavesIntoTheChosenGroup)
{
    // Added before the form opens, so the group is there to be picked later in the test.
    const core::CommandGroupModel other = addGroup(QStringLiteral("other"));
    view::CommandInfo* form = openForm(std::nullopt);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->nameField()->text().isEmpty());
    EXPECT_EQ(form->groupField()->currentText(), QStringLiteral("默认分组"));
    EXPECT_EQ(form->editor()->text(), view::CommandInfo::defaultCode());
    EXPECT_EQ(form->chips()->names(), QStringList{"进程名称"});

    form->editor()->setText(QStringLiteral("a {[$x]} b {[$x]}"));
    // In "a {[$x]} b {[$x]}" the first placeholder takes positions 2 to 7 and the second 11 to 16,
    // so the ends are 8 and 17. The form lists a repeated name twice, unlike the send dialog,
    // which asks for it once.
    EXPECT_EQ(offsets(form->params()), (QStringList{"2-8:x", "11-17:x"}));
    EXPECT_EQ(form->chips()->names(), (QStringList{"x", "x"}));
    EXPECT_FALSE(form->chipsArea()->isHidden());
    form->editor()->setText(QStringLiteral("ls -l"));
    EXPECT_TRUE(form->params().isEmpty());
    // isHidden() looks at the widget's own flag, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(form->chipsArea()->isHidden());

    // A name is needed.
    form->editor()->setText(QStringLiteral("mkdir {[$文件夹名称]}"));
    // The name is still empty here, so the click must show the error and store nothing.
    form->saveButton()->click();
    EXPECT_FALSE(form->nameError()->isHidden());
    EXPECT_TRUE(service().listAllCommands().isEmpty());

    // Saved into another group than the one browsed: stored there, not listed here.
    form->nameField()->setText(QStringLiteral("new folder"));
    // Typing a name clears the error at once, without a second save.
    EXPECT_TRUE(form->nameError()->isHidden());
    form->groupField()->setCurrentIndex(form->groupField()->findText(QStringLiteral("other")));
    // setCurrentIndex() does not emit activated, which Qt keeps for choices made by the user, so
    // the signal is raised by hand to make the group count as chosen.
    emit form->groupField()->activated(form->groupField()->currentIndex());
    // Held weakly, since a successful save closes the dialog and may destroy it.
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(form->window());
    form->saveButton()->click();
    EXPECT_FALSE(dialog && dialog->isVisible());
    const QList<core::CommandModel> all = service().listAllCommands();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.at(0).groupId, other.id);
    EXPECT_EQ(all.at(0).version, 1);
    // Positions count characters, not UTF-8 bytes: the placeholder starts at 6, and its five
    // Chinese characters plus five marks end at 16. Counted in bytes the end would be 26.
    EXPECT_EQ(offsets(*all.at(0).codeParams), QStringList{"6-16:文件夹名称"});
    EXPECT_TRUE(service().state().commands.isEmpty()); // the top level was loaded again

    // Editing keeps the id, raises the version; a group that is gone shows the hint and is kept.
    core::CommandModel stale = all.at(0);
    // The service accepts a group id that matches no group, which sets up a snippet whose group
    // has since been deleted.
    stale.groupId = QStringLiteral("deleted-group");
    ASSERT_TRUE(service().updateCommand(stale).ok());
    service().fetchCommandByGroupId(QStringLiteral("0"));
    form = openForm(service().listAllCommands().at(0));
    // Index -1 means no entry is selected. Falling back to the first group would move the snippet
    // without the user asking.
    EXPECT_EQ(form->groupField()->currentIndex(), -1);
    form->nameField()->setText(QStringLiteral("renamed"));
    form->saveButton()->click();
    const core::CommandModel edited = service().listAllCommands().at(0);
    EXPECT_EQ(edited.id, stale.id);
    EXPECT_EQ(edited.name, QStringLiteral("renamed"));
    // The group field was not touched, so saving must write back the old id even though no entry
    // stands for it.
    EXPECT_EQ(edited.groupId, QStringLiteral("deleted-group"));
}

TEST_F(CommandDialogsTest, TheAddDialogKeepsTheFormWhileTheGroupsAreVisited)
{
    view::CommandInfo* form = openForm(std::nullopt);
    // The form's window is the add dialog itself, which is needed to see which tab is current.
    auto* dialog = qobject_cast<view::AddCommand*>(form->window());
    form->nameField()->setText(QStringLiteral("typed"));
    CommandLogic::instance().changeAddSelectedTab(1);
    auto* groups = qobject_cast<view::CommandGroup*>(dialog->currentTab());
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->emptyView()->caption(), QStringLiteral("命令分组为空，请创建分组"));
    CommandLogic::instance().changeAddSelectedTab(0);
    // Comparing pointers shows that the same form comes back. A rebuilt one would have lost the
    // typed name.
    EXPECT_EQ(dialog->currentTab(), form);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("typed"));
    // A group added meanwhile can be chosen.
    addGroup(QStringLiteral("fresh"));
    // The form was built before this group existed, so its list has to follow the service.
    // findText() gives -1 for a missing entry.
    EXPECT_GE(form->groupField()->findText(QStringLiteral("fresh")), 1);
}

TEST_F(CommandDialogsTest, GroupsAreAddedRenamedAndDeletedOnlyWhenEmpty)
{
    view::CommandGroup groups(&window);
    groups.show();
    EXPECT_TRUE(groups.emptyView()->isVisibleTo(&groups));

    // nullopt opens the dialog for a new group; passing a group, as further down, opens it for
    // renaming.
    view::NewDialog* dialog = groups.openDialog(std::nullopt);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("CommandGroupNameField"));
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("CommandGroupSaveButton"));
    // Saving without a name is refused and the dialog stays open, so the same field and button are
    // used again for the valid try.
    save->click();
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("CommandGroupNameError"))->isHidden());
    EXPECT_TRUE(service().state().commandGroups.isEmpty());
    name->setText(QStringLiteral("运维"));
    save->click();
    ASSERT_EQ(service().state().commandGroups.size(), 1);
    // Copied, because the rename below changes the stored group and its old version is needed for
    // comparison.
    const core::CommandGroupModel added = service().state().commandGroups.at(0);
    EXPECT_FALSE(added.createTime.isEmpty());
    EXPECT_EQ(groups.list()->model()->rowCount(), 1);

    dialog = groups.openDialog(added);
    // Looked up again: the earlier name and save pointers belong to the first dialog.
    name = dialog->findChild<QLineEdit*>(QStringLiteral("CommandGroupNameField"));
    EXPECT_EQ(name->text(), QStringLiteral("运维"));
    name->setText(QStringLiteral("ops"));
    dialog->findChild<QPushButton*>(QStringLiteral("CommandGroupSaveButton"))->click();
    EXPECT_EQ(service().state().commandGroups.at(0).name, QStringLiteral("ops"));
    // A rename raises the version by exactly one.
    EXPECT_EQ(service().state().commandGroups.at(0).version, added.version + 1);

    // A group holding a snippet is refused with a dialog; an empty one goes at once.
    const core::CommandModel inside = addSnippet(QStringLiteral("s"), QStringLiteral("ls"), added.id);
    groups.list()->setFocus();
    // The Delete key acts on the current row, so one has to be selected first.
    groups.list()->setCurrentIndex(groups.list()->model()->index(0, 0));
    QTest::keyClick(groups.list(), Qt::Key_Delete);
    EXPECT_TRUE(openDialog(QStringLiteral("CommandGroupRefusedDialog")));
    EXPECT_EQ(service().state().commandGroups.size(), 1);
    signIn();
    // Empties the group again, so that the same row can now be deleted.
    CommandLogic::instance().deleteCommand(inside);
    // Deleting the browsed group goes back to the top level.
    CommandLogic::instance().openGroup(service().state().commandGroups.at(0));
    // The group is opened just before this, so the browsed id would point at nothing after the
    // delete. The id "0" stands for the top level.
    groups.deleteRow(0);
    EXPECT_TRUE(service().state().commandGroups.isEmpty());
    EXPECT_EQ(CommandLogic::instance().state.currentGroupId.value(), QStringLiteral("0"));
}

TEST_F(CommandDialogsTest, TheSendDialogFillsTheCodeAsTypedAndHighlightsEmptyParameters)
{
    core::CommandModel snippet;
    snippet.code = QStringLiteral("mkdir {[$文件夹名称]} && cd {[$文件夹名称]} && touch {[$file]}");
    view::UseCommand dialog(snippet);
    // The code holds three placeholders but only two different names. A repeated name shares one
    // input, which fills each place where it occurs.
    ASSERT_EQ(dialog.inputs().size(), 2); // one input per placeholder
    EXPECT_EQ(dialog.inputs().at(0)->placeholderText(), QStringLiteral("文件夹名称"));
    EXPECT_EQ(dialog.inputs().at(1)->placeholderText(), QStringLiteral("file"));
    EXPECT_EQ(dialog.editor()->text(), snippet.code); // unreplaced until an input changes
    // Readable: the shell styles carry a real size (a font sized in pixels gave them none).
    EXPECT_GE(dialog.editor()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0), 8);
    // Nothing has been typed yet, so both parameters are marked as empty.
    EXPECT_TRUE(dialog.highlightedEmpty(0));
    EXPECT_TRUE(dialog.highlightedEmpty(1));

    QTest::keyClicks(dialog.inputs().at(0), QStringLiteral("tmp"));
    // The first change fills in the whole snippet at once: both uses of the first name become
    // "tmp", and the still empty second one turns into nothing, leaving "touch " with its space.
    EXPECT_EQ(dialog.editor()->text(), QStringLiteral("mkdir tmp && cd tmp && touch "));
    EXPECT_FALSE(dialog.highlightedEmpty(0));
    EXPECT_TRUE(dialog.highlightedEmpty(1));
    dialog.inputs().at(1)->setText(QStringLiteral("{[$文件夹名称]}"));
    // The value typed here looks like the first placeholder but must stay as typed and not become
    // "tmp". Replacement therefore runs over the snippet's own code and not over text already
    // filled in.
    EXPECT_EQ(dialog.editor()->text(), QStringLiteral("mkdir tmp && cd tmp && touch {[$文件夹名称]}"));
    // Cleared: the placeholder stays removed.
    dialog.inputs().at(0)->clear();
    // Two spaces remain in each place, the ones that stood on either side of the placeholder.
    EXPECT_EQ(dialog.editor()->text(), QStringLiteral("mkdir  && cd  && touch {[$文件夹名称]}"));
    EXPECT_TRUE(dialog.highlightedEmpty(0));
    // A pasted line break or escape never reaches the text.
    dialog.inputs().at(0)->setText(QStringLiteral("a\nb\x1b[201~"));
    // Only the line break and the escape character are dropped. What is left of the sequence,
    // "[201~", is ordinary text without its escape.
    EXPECT_EQ(dialog.inputs().at(0)->text(), QStringLiteral("ab[201~"));
    EXPECT_TRUE(dialog.editor()->text().startsWith(QStringLiteral("mkdir ab[201~ &&")));

    core::CommandModel plain;
    plain.code = QStringLiteral("uptime");
    // Without placeholders there is nothing to fill in, so neither inputs nor their label may
    // show.
    view::UseCommand none(plain);
    EXPECT_TRUE(none.inputs().isEmpty());
    EXPECT_TRUE(none.paramsLabel()->isHidden() || !none.paramsLabel()->isVisibleTo(&none));
}

TEST_F(CommandDialogsTest, SendingTypesTheTextIntoTheCurrentSessionOrIntoAllAndCloses)
{
    view::TermLogic& logic = view::TermLogic::instance();
    // The split session is opened first, so an order of a, b, s below must come from the panes and
    // not from the order of opening.
    core::TermModel* split = logic.createTerm(unreachable("s"), core::Pane::Split);
    core::TermModel* a = logic.createTerm(unreachable("a"), core::Pane::Main);
    core::TermModel* b = logic.createTerm(unreachable("b"), core::Pane::Main);
    QList<QPair<QString, QByteArray>> sent;
    for (core::TermModel* s : {split, a, b}) {
        // Chunks from all three sessions go into one list with their host id, which lets the test
        // check the order between sessions as well as the bytes.
        QObject::connect(&s->terminal(), &platform::TerminalEmulator::output, s,
                         [&sent, s](const QByteArray& bytes) { sent.append({s->host().id, bytes}); });
    }
    // Written to the terminal as if the remote program had sent it. Only a is switched, so b and s
    // must receive the same text without the paste marks.
    a->terminal().write(QByteArray("\x1b[?2004h")); // a's program asked for bracketed paste
    using Sent = QList<QPair<QString, QByteArray>>;

    // Enter in an input sends to the current session (b) and closes the dialog.
    core::CommandModel snippet;
    snippet.code = QStringLiteral("echo {[$x]}\r\necho done");
    // Set before open(), which takes no argument: the dialog finds its snippet through this state.
    CommandLogic::instance().state.selectedCommand.set(snippet);
    QPointer<view::NewDialog> dialog = view::UseCommand::open();
    ASSERT_TRUE(dialog);
    auto* content = dialog->findChild<view::UseCommand*>();
    // Asks the dialog for its focus widget, which works even when the window is not the active one
    // on the test machine.
    EXPECT_EQ(dialog->focusWidget(), content->inputs().at(0));
    content->inputs().at(0)->insert(QStringLiteral("héllo"));
    QTest::keyClick(content->inputs().at(0), Qt::Key_Return);
    // b was created last and is the current session. The \r\n in the snippet goes out as \n, the é
    // as UTF-8, and the final Enter as a chunk of its own.
    EXPECT_EQ(sent, (Sent{{"b", "echo héllo\necho done"}, {"b", "\r"}}));
    EXPECT_FALSE(dialog && dialog->isVisible());
    // Closing also clears the selection, which is why it is set again before the next open().
    EXPECT_FALSE(CommandLogic::instance().state.selectedCommand.value().has_value());

    // All: main pane first, then the split pane; a paste where it was asked for.
    sent.clear();
    CommandLogic::instance().state.selectedCommand.set(snippet);
    dialog = view::UseCommand::open();
    // Fetched again because the content of the first dialog belongs to a dialog that has closed.
    content = dialog->findChild<view::UseCommand*>();
    // Tab reaches the buttons after the input.
    QTest::keyClick(content->inputs().at(0), Qt::Key_Tab);
    EXPECT_EQ(dialog->focusWidget(), content->sendCurrentButton());
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialog->focusWidget(), content->sendAllButton());
    QTest::keyClick(content->sendAllButton(), Qt::Key_Tab);
    EXPECT_EQ(dialog->focusWidget(), content->editor());
    QTest::keyClick(content->editor(), Qt::Key_Tab); // leaves the editor, inserts nothing
    EXPECT_NE(dialog->focusWidget(), content->editor());
    EXPECT_FALSE(content->editor()->text().contains(QLatin1Char('\t')));
    // What gets sent is the editor's text at that moment. The input is still empty, yet nothing
    // rebuilds the text from the snippet and undoes the hand edit.
    content->editor()->setText(QStringLiteral("uname -a")); // edited by hand
    QTest::keyClick(content->sendAllButton(), Qt::Key_Space);
    // Sessions in turn, never interleaved; per session the text, Enter last.
    QStringList order;
    QMap<QString, QByteArray> bytes;
    for (const auto& [who, chunk] : sent) {
        // A sender is noted only when it changes, so mixed output would give a list longer than
        // three.
        if (order.isEmpty() || order.last() != who)
            order << who;
        bytes[who] += chunk;
    }
    EXPECT_EQ(order, (QStringList{"a", "b", "s"}));
    // Only a has the paste marks around the text. The Enter comes after the end mark, so the shell
    // reads it as a key press and not as part of the paste.
    EXPECT_EQ(bytes.value("a"), QByteArray("\x1b[200~uname -a\x1b[201~\r"));
    EXPECT_EQ(bytes.value("b"), QByteArray("uname -a\r"));
    EXPECT_EQ(bytes.value("s"), QByteArray("uname -a\r"));
    EXPECT_FALSE(dialog && dialog->isVisible());
}
