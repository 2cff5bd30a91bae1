/*
 * Builds the notes page's dialogs from a shared pattern: a content widget is filled, shown through
 * `show`, and its signals are then connected with the dialog as context, so the connections end
 * with it. Actions go through `NotesLogic`, while group names are read from the groups service's
 * state. Handlers run after the building function has returned, so they capture copies of what
 * they need from its reference parameters. Only group management also listens to the service, to
 * rebuild its rows.
 */
#include "view/desktop/note/note_dialogs.h"

#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/note_groups_state.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/note/notes_logic.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view::NoteDialogs {

namespace {

constexpr int dialogWidth = 380;

// Starts a dialog body with its title and hands back the layout for more rows through `layout`.
// The widget has no parent yet; callers pass it on to `show`.
QWidget* content(const QString& title, QVBoxLayout** layout)
{
    auto* widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(12);
    (*layout)->addWidget(dialogTitle(title, widget));
    return widget;
}

NewDialog* show(QWidget* content, const QString& objectName, int width = dialogWidth)
{
    NewDialog* dialog = showNewDialog(false, content, width, 24);
    dialog->setObjectName(objectName);
    return dialog;
}

// Groups for a drop-down: `firstText` (value "all"), then every group.
void fillGroups(QComboBox* box, const QString& firstText)
{
    // The value "all" stands for no particular group here; `changeGroup` looks it up again with
    // `findData`.
    box->addItem(firstText, QStringLiteral("all"));
    for (const core::NoteGroupModel& group : core::NoteGroupsServiceLogic::instance().state().noteGroups)
        box->addItem(group.name, group.id);
}

} // namespace

// Works in two passes: the buttons are made first, as they are part of the sheet's content, and
// connected afterwards, as their handlers need the sheet that `show` returns. `buttons` and
// `entries` therefore have to stay in the same order.
NewDialog* bottomSheet(const QList<SheetEntry>& entries, QWidget*)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QList<QPushButton*> buttons;
    for (const SheetEntry& entry : entries) {
        auto* button = new QPushButton(entry.text, widget);
        button->setProperty("text-button", true);
        button->setObjectName(entry.objectName);
        button->setMinimumHeight(40);
        layout->addWidget(button);
        buttons << button;
    }
    NewDialog* sheet = show(widget, QStringLiteral("NoteBottomSheet"), 420);
    // A sheet sits at the bottom of the window.
    sheet->layout()->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    // The call above aligns the layout itself; this one aligns the panel within it. The margin
    // below then keeps 24 pixels free under the panel.
    sheet->layout()->setAlignment(sheet->panel(), Qt::AlignBottom | Qt::AlignHCenter);
    sheet->layout()->setContentsMargins(0, 0, 0, 24);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Copied because `entries` belongs to the caller and may be gone by the time a button is
        // clicked.
        const std::function<void()> chosen = entries[i].chosen;
        QObject::connect(buttons[i], &QPushButton::clicked, sheet, [sheet, chosen] {
            // The sheet is accepted before the entry runs, so an entry can open a dialog of its
            // own without this sheet still being open. An entry without a function just closes the
            // sheet.
            sheet->accept();
            if (chosen)
                chosen();
        });
    }
    if (!buttons.isEmpty())
        buttons.first()->setFocus();
    return sheet;
}

NewDialog* newGroup(QWidget*)
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = content(QCoreApplication::translate("NoteDialogs", "新建分组"), &layout);
    auto* name = new QLineEdit(widget);
    name->setObjectName(QStringLiteral("NoteGroupNameField"));
    name->setPlaceholderText(QCoreApplication::translate("NoteDialogs", "分组名称"));
    layout->addWidget(labeledField(QCoreApplication::translate("NoteDialogs", "分组名称"), name, widget));
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QCoreApplication::translate("NoteDialogs", "确认"), widget);
    ok->setObjectName(QStringLiteral("NoteGroupConfirm"));
    ok->setDefault(true);
    row->addWidget(ok);
    layout->addLayout(row);
    NewDialog* dialog = show(widget, QStringLiteral("NoteNewGroupDialog"));
    name->setFocus();
    // Only an empty name is stopped here; the text is passed on untrimmed. When `addGroup` returns
    // false the dialog stays open with the typed name still in the field.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, name] {
        if (name->text().isEmpty())
            return;
        if (NotesLogic::instance().addGroup(name->text()))
            dialog->accept();
    });
    return dialog;
}

// Rows are built by `fill` from the service's current groups, and edits go straight to
// `NotesLogic`. The dialog does not touch its rows after a rename or deletion itself: it waits for
// the service's list to report the change.
NewDialog* manageGroups(QWidget*)
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = content(QCoreApplication::translate("NoteDialogs", "分组管理"), &layout);
    auto* list = new QListWidget(widget);
    list->setObjectName(QStringLiteral("NoteGroupList"));
    list->setFixedSize(300, 500);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list, 0, Qt::AlignHCenter);
    NewDialog* dialog = show(widget, QStringLiteral("NoteGroupsDialog"), 360);

    // A short list of editable rows: a name field and a delete button each.
    auto fill = [list] {
        list->clear();
        for (const core::NoteGroupModel& group : core::NoteGroupsServiceLogic::instance().state().noteGroups) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 2, 0, 2);
            auto* name = new QLineEdit(group.name, row);
            name->setObjectName(QStringLiteral("NoteGroupRowName"));
            auto* remove = iconButton(QStringLiteral("delete"), AppColors::color(AppColors::danger),
                                      QCoreApplication::translate("NoteDialogs", "删除"), row);
            remove->setObjectName(QStringLiteral("NoteGroupRowDelete"));
            h->addWidget(name, 1);
            h->addWidget(remove);
            // The row keeps the group's id, not a reference to the group, since the list it came
            // from can change while the row exists.
            const QString id = group.id;
            // `textEdited` reports only the user's own edits, so filling the field does not rename
            // anything.
            QObject::connect(name, &QLineEdit::textEdited, name,
                             [id](const QString& text) { NotesLogic::instance().renameGroup(id, text); });
            QObject::connect(name, &QLineEdit::returnPressed, name,
                             [id, name] { NotesLogic::instance().renameGroup(id, name->text()); });
            QObject::connect(remove, &QPushButton::clicked, remove, [id] {
                // Of the possible results only `HoldsNotes` is reported. After a successful
                // deletion the row disappears through the change handler below.
                if (NotesLogic::instance().deleteGroup(id) == NotesLogic::GroupDeletion::HoldsNotes)
                    showSnackBar(QCoreApplication::translate("NoteDialogs", "错误：分组中还有笔记，无法删除"), nullptr, 3000,
                                 AppColors::color(AppColors::danger));
            });
            auto* item = new QListWidgetItem(list);
            // An item does not take its size from the widget placed on it, so the row's height has
            // to be passed on. `setItemWidget` then gives the row to the list.
            item->setSizeHint(row->sizeHint());
            list->setItemWidget(item, row);
        }
    };
    fill();
    // Rows are rebuilt when a group goes (not while a name is typed).
    auto& groups = core::NoteGroupsServiceLogic::instance().state().noteGroups;
    // Held by a shared pointer because the handler has to update it between calls, and a plain
    // captured copy would be read-only there. Deleting one of three groups gives 2 against a
    // stored 3, so the rows are rebuilt; a rename leaves 3 against 3, and the field being typed in
    // keeps its focus and cursor.
    auto count = std::make_shared<qsizetype>(groups.size());
    QObject::connect(&groups, &platform::ObservableBase::changed, dialog, [fill, count, &groups] {
        if (groups.size() != *count) {
            *count = groups.size();
            fill();
        }
    });
    return dialog;
}

NewDialog* changeGroup(const core::NoteModel& note, QWidget*)
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = content(QCoreApplication::translate("NoteDialogs", "更改分组"), &layout);
    auto* box = new QComboBox(widget);
    box->setObjectName(QStringLiteral("NoteChangeGroupBox"));
    fillGroups(box, QCoreApplication::translate("NoteDialogs", "无分组"));
    // A note without a group selects "all". If its group no longer exists, `findData` returns -1,
    // which the next line turns into 0, the same first entry.
    const int current = box->findData(note.groupId.isEmpty() ? QStringLiteral("all") : note.groupId);
    box->setCurrentIndex(std::max(current, 0));
    layout->addWidget(box);
    NewDialog* dialog = show(widget, QStringLiteral("NoteChangeGroupDialog"));
    box->setFocus();
    // `activated` fires only when the user picks an entry, so preselecting the current group above
    // stores nothing. It also fires when the same entry is picked again, which simply closes the
    // dialog after passing the same group on.
    QObject::connect(box, &QComboBox::activated, dialog, [dialog, box, note](int index) {
        NotesLogic::instance().changeGroup(note, box->itemData(index).toString());
        dialog->accept();
    });
    return dialog;
}

NewDialog* confirmDelete(const core::NoteModel& note, QWidget*)
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = content(QCoreApplication::translate("NoteDialogs", "删除笔记"), &layout);
    layout->addWidget(new QLabel(QCoreApplication::translate("NoteDialogs", "是否确定删除该笔记?"), widget));
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("NoteDialogs", "取消"), widget);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(QCoreApplication::translate("NoteDialogs", "确定"), widget);
    ok->setObjectName(QStringLiteral("NoteDeleteConfirm"));
    ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(AppColors::css(AppColors::danger)));
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);
    NewDialog* dialog = show(widget, QStringLiteral("NoteDeleteDialog"));
    // With the focus on the cancel button, a Space pressed right away cancels and does not delete.
    cancel->setFocus();
    const QString id = note.id;
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog closes whatever comes of the deletion, as no result is looked at.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, id] {
        NotesLogic::instance().deleteNote(id);
        dialog->accept();
    });
    return dialog;
}

} // namespace orvane::view::NoteDialogs
