// The notes page and both editors over a throwaway store: notes and groups
// as the user makes them, every way of leaving an editor, and the preview.
#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/note_groups_state.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/note/notes_state.h"
#include "support/wait_until.h"
#include "view/common/widget/new_dialog.h"
#include "view/screen_fixture.h"
#include "view/common/widget/toast.h"
#include "view/desktop/note/markdown_preview.h"
#include "view/desktop/note/note_card_delegate.h"
#include "view/desktop/note/note_card_model.h"
#include "view/desktop/note/note_draft.h"
#include "view/desktop/note/note_editor_markdown_page.h"
#include "view/desktop/note/note_editor_page.h"
#include "view/desktop/note/notes_logic.h"
#include "view/desktop/note/notes_page.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace orvane;
using core::NoteModel;
using view::NotesLogic;

namespace {

// Gives the note tests a page inside the fixture's window, plus helpers that add notes to the
// store and read them back.
class NotesPageTest : public test::ScreenFixture {
protected:
    void TearDown() override
    {
        // The page goes before the base class tears down what it stands on. If a test has already
        // deleted it, the pointer is null and the delete does nothing.
        delete page.data();
        ScreenFixture::TearDown();
    }

    // Builds the page as a child of the window and lets pending events run, so that its layout is
    // settled before a test measures or clicks. Only the latest page is tracked, so an earlier one
    // must be deleted first.
    view::NotesPage* openPage()
    {
        page = new view::NotesPage(&window);
        page->resize(window.size());
        page->show();
        QApplication::processEvents();
        return page;
    }

    /// Clicks a button of an open sheet or dialog.
    static void press(const QString& dialog, const QString& button)
    {
        QWidget* d = openDialog<QWidget>(dialog);
        ASSERT_TRUE(d) << dialog.toStdString();
        auto* b = d->findChild<QPushButton*>(button);
        ASSERT_TRUE(b) << button.toStdString();
        b->click();
        // Lets whatever the click has queued happen, such as a sheet closing or a dialog opening,
        // before the next press looks for its target.
        QApplication::processEvents();
    }

    // Stores a note and returns the model as it was handed in. The text serves as both content and
    // plain text, so a rich text note made here holds bare text unless a delta is passed.
    static NoteModel note(const QString& id, const QString& title, const QString& plain, const QString& group,
                          NoteModel::Type type = NoteModel::Type::markdown)
    {
        NoteModel n;
        n.id = id;
        n.title = title;
        n.content = plain;
        n.plainText = plain;
        n.groupId = group;
        n.type = type;
        // The last character of the id sets the time, so it must not be empty. "n1" ends in a
        // character with code 49 and gets 49 seconds past the base, "n2" gets 50; ids with the
        // same last character share their time.
        n.createdAt = core::DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000 + id.back().unicode() * 1000);
        n.updatedAt = n.createdAt;
        EXPECT_TRUE(core::NotesServiceLogic::instance().addNote(n).ok());
        return n;
    }

    static std::optional<NoteModel> stored(const QString& id)
    {
        // Fetching first makes the answer come from the store. It also finds a note that a search
        // has just filtered out of the list, which the last check of the group test relies on.
        core::NotesServiceLogic::instance().fetchNotes();
        for (const NoteModel& n : core::NotesServiceLogic::instance().state().notes)
            if (n.id == id)
                return n;
        return std::nullopt;
    }

    // Titles of the notes currently listed, in list order. Unlike stored() it does not fetch, so
    // it shows the effect of a running search.
    static QStringList listedTitles()
    {
        QStringList titles;
        for (const NoteModel& n : core::NotesServiceLogic::instance().state().notes)
            titles << n.title;
        return titles;
    }

    // Returns the id of the first group with this name, or an empty string if there is none.
    static QString groupNamed(const QString& name)
    {
        for (const core::NoteGroupModel& g : core::NoteGroupsServiceLogic::instance().state().noteGroups)
            if (g.name == name)
                return g.id;
        return {};
    }

    // Becomes null by itself when a test deletes the page, so the cleanup cannot delete it twice.
    QPointer<view::NotesPage> page;
};

// Brings a delta into the form Qt writes: no spaces and the keys sorted. An operation written as
// insert, attributes comes out as attributes, insert, so the result can be compared with stored
// content as plain text.
QString deltaOf(const QString& json)
{
    return QString::fromUtf8(QJsonDocument::fromJson(json.toUtf8()).toJson(QJsonDocument::Compact));
}

} // namespace

// Goes the user's whole way: plus card, sheet, typing, back arrow, restart, and then a look at
// what the store kept.
TEST_F(NotesPageTest, ANewRichTextNoteIsWrittenFormattedAndSurvivesARestart)
{
    view::NotesPage* p = openPage();
    // Row 0 is the plus card, which opens the sheet for a new note.
    p->activateCard(0);
    press(QStringLiteral("NoteBottomSheet"), QStringLiteral("NoteNewRichText"));
    auto* editor = qobject_cast<view::NoteEditorPage*>(p->editor());
    ASSERT_TRUE(editor);
    auto* title = editor->findChild<QLineEdit*>(QStringLiteral("NoteTitleField"));
    EXPECT_EQ(title->text(), QStringLiteral("新建笔记"));
    title->setText(QStringLiteral("发布"));
    QTest::keyClicks(editor->editor(), QStringLiteral("plain "));
    // Ctrl+B without a selection switches bold on for what is typed next, so only the second word
    // carries the attribute.
    QTest::keyClick(editor->editor(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(editor->editor(), QStringLiteral("bold"));
    editor->back();
    EXPECT_FALSE(p->editor());
    // Taken before the restart, because the id is needed to find the note in the store afterwards.
    const QString id = NotesLogic::instance().state.currentNote.value()->id;

    // The page must be gone before the services are restarted beneath it.
    delete p;
    restart();
    const auto saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, QStringLiteral("发布"));
    EXPECT_EQ(saved->type, NoteModel::Type::richText);
    EXPECT_EQ(saved->plainText, QStringLiteral("plain bold"));
    // The delta ends with a line break of its own, which the plain text above does not have.
    EXPECT_EQ(saved->content.toStdString(),
              deltaOf(R"([{"insert":"plain "},{"insert":"bold","attributes":{"bold":true}},{"insert":"\n"}])").toStdString());
}

// Runs both editor types through five ways of leaving. In each round a fresh note gets the same
// words, and the store must then hold them.
TEST_F(NotesPageTest, WhatIsTypedIsStoredWhicheverWayTheEditorIsLeft)
{
    enum class Exit { BackArrow, EscapeKey, OtherPage, Quit, WhileTyping };
    const std::pair<Exit, const char*> exits[] = {{Exit::BackArrow, "back arrow"},
                                                  {Exit::EscapeKey, "escape"},
                                                  {Exit::OtherPage, "other page"},
                                                  {Exit::Quit, "quit"},
                                                  {Exit::WhileTyping, "autosave"}};
    for (const NoteModel::Type type : {NoteModel::Type::markdown, NoteModel::Type::richText}) {
        for (const auto& [exit, name] : exits) {
            SCOPED_TRACE(std::string(name) + (type == NoteModel::Type::markdown ? " markdown" : " rich text"));
            // Exit number and type letter make the id unique, for example "n0m" and "n0r", so each
            // round starts from a note that has not been saved yet.
            const NoteModel existing = note(QStringLiteral("n%1").arg(int(exit)) + (type == NoteModel::Type::markdown ? "m" : "r"),
                                            QStringLiteral("t"), QString(), QStringLiteral("all"), type);
            view::NotesPage* p = openPage();
            NotesLogic::instance().openEditor(existing);
            QWidget* editor = p->editor();
            ASSERT_TRUE(editor);
            auto* md = qobject_cast<view::NoteEditorMarkdownPage*>(editor);
            // md is null for a rich text note, and that decides both which widget is the body and
            // how the text is entered below.
            QWidget* body = md ? static_cast<QWidget*>(md->editor()) : qobject_cast<view::NoteEditorPage*>(editor)->editor();
            if (md)
                md->editor()->insert(QStringLiteral("typed words"));
            else
                QTest::keyClicks(body, QStringLiteral("typed words"));
            switch (exit) {
            case Exit::BackArrow:
                editor->findChild<QPushButton*>(QStringLiteral("NoteEditorBack"))->click();
                break;
            case Exit::EscapeKey:
                QTest::keyClick(body, Qt::Key_Escape);
                // The editor may close only after the key event has been handled, so its
                // disappearance is awaited.
                EXPECT_TRUE(test::waitUntil([&] { return !p->editor(); }, 2000));
                break;
            case Exit::OtherPage:
                delete p; // the page area drops a page when another is shown
                break;
            case Exit::Quit:
                // Raises the signal by name without ending the application. With a direct
                // connection type the call is made at once, before the next statement.
                QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
                break;
            // Nothing is done here: the editor stays open and the autosave timer alone has to
            // store the text.
            case Exit::WhileTyping:
                break;
            }
            // The limit leaves room for one full autosave delay and three seconds more, which the
            // round without an exit needs.
            EXPECT_TRUE(test::waitUntil([&] { return stored(existing.id)->plainText.contains(QStringLiteral("typed words")); },
                                        view::NoteDraft::autosaveMs + 3000));
            // A new note has version 0 and a save raises it, so 1 means that the text arrived in a
            // single write.
            EXPECT_EQ(stored(existing.id)->version, 1);
            // The editor may still be open after the quit and autosave rounds. It is closed, and
            // the page dropped, so that the next round starts clean.
            NotesLogic::instance().closeEditor();
            delete page.data();
        }
    }
}

TEST_F(NotesPageTest, LookingAtANoteStoresNothing)
{
    const NoteModel existing = note(QStringLiteral("n1"), QStringLiteral("t"), QStringLiteral("# hi"), QStringLiteral("all"));
    view::NotesPage* p = openPage();
    NotesLogic::instance().openEditor(existing);
    ASSERT_TRUE(p->editor());
    // Dropping the page stores typed text, as the test above shows; here nothing was typed, so
    // version and time must stay as they were.
    delete p;
    EXPECT_EQ(stored(existing.id)->version, 0);
    EXPECT_EQ(stored(existing.id)->updatedAt, existing.updatedAt);
}

// A rich text note whose content cannot be parsed must not lose it: the raw text is shown, one
// toast appears, and closing leaves the text in the store.
TEST_F(NotesPageTest, TextThatIsNotADeltaOpensAsTextAndIsKeptWhenSaved)
{
    const NoteModel existing =
        note(QStringLiteral("n1"), QStringLiteral("t"), QStringLiteral("[not json"), QStringLiteral("all"), NoteModel::Type::richText);
    view::NotesPage* p = openPage();
    NotesLogic::instance().openEditor(existing);
    auto* editor = qobject_cast<view::NoteEditorPage*>(p->editor());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("[not json"));
    EXPECT_EQ(toasts().size(), 1);
    editor->back();
    EXPECT_EQ(stored(existing.id)->plainText, QStringLiteral("[not json"));
}

TEST_F(NotesPageTest, SearchCoversBodiesCaseSensitivelyAndSurvivesADeletion)
{
    note(QStringLiteral("n1"), QStringLiteral("alpha"), QStringLiteral("the Needle is here"), QStringLiteral("all"));
    note(QStringLiteral("n2"), QStringLiteral("beta"), QStringLiteral("a needle too"), QStringLiteral("all"));
    note(QStringLiteral("n3"), QStringLiteral("gamma Needle"), QStringLiteral(""), QStringLiteral("all"));
    view::NotesPage* p = openPage();
    auto* search = p->findChild<QLineEdit*>(QStringLiteral("NoteSearchField"));
    // n1 matches in its body and n3 in its title alone. n2 has only the lower case "needle" and is
    // left out.
    search->setText(QStringLiteral("Needle"));
    EXPECT_EQ(listedTitles(), (QStringList{QStringLiteral("alpha"), QStringLiteral("gamma Needle")}));
    EXPECT_EQ(p->cards()->model()->rowCount(), 3); // the plus card first

    // Deleting through the card's "more" sheet keeps the search.
    p->activateCard(1, true);
    // Row 1 was the first match, "alpha", because the plus card holds row 0.
    press(QStringLiteral("NoteBottomSheet"), QStringLiteral("NoteDelete"));
    press(QStringLiteral("NoteDeleteDialog"), QStringLiteral("NoteDeleteConfirm"));
    // Had the deletion reset the search, "beta" would be listed again here; it returns only once
    // the field is cleared.
    EXPECT_EQ(listedTitles(), (QStringList{QStringLiteral("gamma Needle")}));
    search->clear();
    EXPECT_EQ(listedTitles(), (QStringList{QStringLiteral("gamma Needle"), QStringLiteral("beta")}));

    // The card shows the text where it matched.
    note(QStringLiteral("n4"), QStringLiteral("long"), QStringLiteral("first line\nmany words come first, then a Needle here"),
         QStringLiteral("all"));
    search->setText(QStringLiteral("Needle here"));
    // The preview begins 12 characters before the match, in the middle of "first", and marks the
    // cut with an ellipsis. The first line of the note is not shown at all.
    EXPECT_EQ(p->cards()->model()->index(1, 0).data(view::NoteCardModel::PreviewRole).toString(),
              QStringLiteral("…rst, then a Needle here"));
}

// Follows one group from its creation to its deletion; every step uses the group left by the one
// before, so their order matters.
TEST_F(NotesPageTest, GroupsAreMadeChosenRenamedAndKeptWhileTheyHoldListedNotes)
{
    view::NotesPage* p = openPage();
    // An empty name makes nothing.
    p->findChild<QPushButton*>(QStringLiteral("NoteAddGroupButton"))->click();
    press(QStringLiteral("NoteNewGroupDialog"), QStringLiteral("NoteGroupConfirm"));
    EXPECT_TRUE(core::NoteGroupsServiceLogic::instance().state().noteGroups.isEmpty());
    // The refused empty name left the dialog open, so the same dialog is filled in now.
    openDialog<QWidget>(QStringLiteral("NoteNewGroupDialog"))->findChild<QLineEdit*>()->setText(QStringLiteral("ops"));
    press(QStringLiteral("NoteNewGroupDialog"), QStringLiteral("NoteGroupConfirm"));
    const QString ops = groupNamed(QStringLiteral("ops"));
    ASSERT_FALSE(ops.isEmpty());

    // A note made while a group is chosen goes into it; with all groups, into "all".
    auto* filter = p->findChild<QComboBox*>(QStringLiteral("NoteGroupFilter"));
    // The entry for all groups comes first, then "ops".
    ASSERT_EQ(filter->count(), 2);
    filter->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test emits it itself.
    emit filter->activated(1);
    EXPECT_EQ(NotesLogic::instance().createNewNote(NoteModel::Type::markdown).groupId, ops);
    filter->setCurrentIndex(0);
    emit filter->activated(0);
    EXPECT_EQ(NotesLogic::instance().createNewNote(NoteModel::Type::markdown).groupId, QStringLiteral("all"));

    // Moving a note into the group, then out again to "无分组".
    const NoteModel n = note(QStringLiteral("n1"), QStringLiteral("t"), QString(), QString());
    p->activateCard(1, true);
    press(QStringLiteral("NoteBottomSheet"), QStringLiteral("NoteChangeGroup"));
    auto* box = openDialog<QWidget>(QStringLiteral("NoteChangeGroupDialog"))->findChild<QComboBox*>();
    EXPECT_EQ(box->currentText(), QStringLiteral("无分组")); // an empty group shows as none
    // The entries carry the group id as their data, which gives the index to report as chosen.
    emit box->activated(box->findData(ops));
    EXPECT_EQ(stored(n.id)->groupId, ops);

    // Renaming stores every keystroke; an empty name is ignored.
    p->findChild<QPushButton*>(QStringLiteral("NoteManageGroupsButton"))->click();
    QWidget* manage = openDialog<QWidget>(QStringLiteral("NoteGroupsDialog"));
    ASSERT_TRUE(manage);
    auto* name = manage->findChild<QLineEdit*>(QStringLiteral("NoteGroupRowName"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    // The field is empty at this point, but the stored name is still the last one that was not.
    EXPECT_EQ(core::NoteGroupsServiceLogic::instance().getGroupById(ops)->name, QStringLiteral("ops"));
    QTest::keyClicks(name, QStringLiteral("db"));
    EXPECT_EQ(core::NoteGroupsServiceLogic::instance().getGroupById(ops)->name, QStringLiteral("db"));

    // Refused while a listed note holds it, done once the note is filtered out.
    manage->findChild<QPushButton*>(QStringLiteral("NoteGroupRowDelete"))->click();
    EXPECT_TRUE(core::NoteGroupsServiceLogic::instance().getGroupById(ops));
    bool refused = false;
    // The refusal appears as a message somewhere in the window, so all labels are searched for its
    // text.
    for (QLabel* label : window.findChildren<QLabel*>())
        refused |= label->text().contains(QStringLiteral("分组中还有笔记，无法删除"));
    EXPECT_TRUE(refused);
    // A search without matches empties the list. The check before deleting looks at the listed
    // notes only, so the group can now go although a stored note still refers to it.
    NotesLogic::instance().searchNotes(QStringLiteral("no such text"));
    manage->findChild<QPushButton*>(QStringLiteral("NoteGroupRowDelete"))->click();
    EXPECT_FALSE(core::NoteGroupsServiceLogic::instance().getGroupById(ops));
    EXPECT_EQ(stored(n.id)->groupId, ops); // the note keeps the old id
}

TEST_F(NotesPageTest, CardsAreFourARowAndLockOnlyTellsItIsNotReady)
{
    // Six notes and the plus card make seven cards, enough to fill one row of four and begin a
    // second.
    for (int i = 0; i < 6; ++i)
        note(QStringLiteral("n%1").arg(i), QStringLiteral("note %1").arg(i), QStringLiteral("body"), QStringLiteral("all"));
    view::NotesPage* p = openPage();
    QListView* cards = p->cards();
    const QRect first = cards->visualRect(cards->model()->index(0, 0));
    const QRect fourth = cards->visualRect(cards->model()->index(3, 0));
    const QRect fifth = cards->visualRect(cards->model()->index(4, 0));
    EXPECT_EQ(first.top(), fourth.top());
    EXPECT_GT(fifth.top(), first.top());
    // Each cell is exactly twice as wide as it is high.
    EXPECT_EQ(first.width(), 2 * first.height());

    // A click on "more" opens the sheet, elsewhere the editor.
    const QRect card = cards->visualRect(cards->model()->index(1, 0)).adjusted(4, 4, -4, -4);
    // The button is painted by the delegate and is no widget of its own, so the click goes to the
    // viewport at the place the delegate computes. That place depends on the card's rectangle,
    // which is the cell less a margin of 4 on each side.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, view::NoteCardDelegate::moreButtonRect(card).center());
    press(QStringLiteral("NoteBottomSheet"), QStringLiteral("NoteLock"));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("该功能内部测试中|提示")});
    // The click on "more" must not count as a click on the card as well.
    EXPECT_FALSE(p->editor());
    // 20 pixels in from the top left corner lies on the card but away from the "more" button.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(20, 20));
    EXPECT_TRUE(p->editor());
}

// Checks the rendered document itself, its blocks, tables and character formats, not only its
// text.
TEST_F(NotesPageTest, ThePreviewShowsGithubMarkdownWithEmojiAndKeepsUpWithTyping)
{
    const QString text = QStringLiteral("# Title :rocket:\n\n- [x] done\n- [ ] todo\n\n| a | b |\n|---|---|\n| 1 | ~~old~~ |\n\n"
                                        "`:rocket:` stays\n");
    const NoteModel existing = note(QStringLiteral("n1"), QStringLiteral("t"), text, QStringLiteral("all"));
    view::NotesPage* p = openPage();
    NotesLogic::instance().openEditor(existing);
    auto* editor = qobject_cast<view::NoteEditorMarkdownPage*>(p->editor());
    ASSERT_TRUE(editor);
    view::MarkdownPreview* preview = editor->preview();
    // The preview catches up some time after the editor opens, so the document is examined only
    // once it shows exactly this source.
    ASSERT_TRUE(test::waitUntil([&] { return preview->shownMarkdown() == text; }));
    QTextDocument* doc = preview->document();
    EXPECT_TRUE(doc->toPlainText().startsWith(QStringLiteral("Title 🚀")));
    // Inside a code span the short name stays as typed; in the heading it became the emoji.
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral(":rocket: stays")));
    int tables = 0, checked = 0, unchecked = 0, struck = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A table has a block for every cell, so only the cell "a" is counted and one table gives
        // 1.
        tables += QTextCursor(b).currentTable() && b.text() == QStringLiteral("a");
        checked += b.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked && b.text() == QStringLiteral("done");
        unchecked += b.blockFormat().marker() == QTextBlockFormat::MarkerType::Unchecked && b.text() == QStringLiteral("todo");
        // Strike-through belongs to a stretch of characters and not to the block, so the fragments
        // of each block are searched.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            struck += it.fragment().charFormat().fontStrikeOut() && it.fragment().text() == QStringLiteral("old");
    }
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(unchecked, 1);
    EXPECT_EQ(struck, 1);

    // Many changes in a row: the preview ends on the last text.
    for (int i = 0; i < 50; ++i)
        editor->editor()->append(QStringLiteral("\nline %1 :tada:").arg(i));
    // Read back from the editor after the last append, so it is the complete text the preview has
    // to reach; the versions in between may be skipped.
    const QString last = editor->editor()->text();
    EXPECT_TRUE(test::waitUntil([&] { return preview->shownMarkdown() == last; }));
    // The counter runs from 0 to 49, so this is the last line added, with its emoji replaced too.
    EXPECT_TRUE(preview->document()->toPlainText().contains(QStringLiteral("line 49 🎉")));
}
