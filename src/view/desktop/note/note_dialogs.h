#pragma once

#include "core/model/note_model.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace orvane::view {

class NewDialog;

/// The notes page's dialogs and sheets. Each is modal over the window and
/// deletes itself when closed; the returned dialog is for tests.
namespace NoteDialogs {

struct SheetEntry {
    QString text;
    std::function<void()> chosen;
    QString objectName;
};

/// A sheet of entries at the bottom of the window; choosing one closes it
/// and then runs the entry.
NewDialog* bottomSheet(const QList<SheetEntry>& entries, QWidget* context);
/// "新建分组": a name field and "确认", which does nothing while the name is empty.
NewDialog* newGroup(QWidget* context);
/// "分组管理": every group as a name field (each change stored at once) and a delete button.
NewDialog* manageGroups(QWidget* context);
/// "更改分组": the note's group, chosen from "无分组" and the groups.
NewDialog* changeGroup(const core::NoteModel& note, QWidget* context);
/// "删除笔记": asks before deleting the note.
NewDialog* confirmDelete(const core::NoteModel& note, QWidget* context);

} // namespace NoteDialogs

} // namespace orvane::view
