/*
 * Presents a copy of the service's note list as rows, with row 0 reserved for the "new note" card
 * and row n holding note n - 1. Each change of the service's list replaces the copy in a full
 * model reset, so indexes held by a view do not survive it. Card text is computed on demand, and
 * the preview also depends on the current search keyword.
 */
#include "view/desktop/note/note_card_model.h"

#include "core/logic/note/notes_service_logic.h"
#include "core/logic/note/notes_state.h"
#include "view/desktop/note/notes_logic.h"
#include <QCoreApplication>

namespace orvane::view {

QString NoteCardModel::preview(const core::NoteModel& note)
{
    // While searching, the card shows the text around the match.
    const QString keyword = NotesLogic::instance().state.keyword.value();
    // The search is case-sensitive; a keyword not found in the body, for instance one that is only
    // in the title, falls back to the whole text.
    const qsizetype at = keyword.isEmpty() ? -1 : note.plainText.indexOf(keyword);
    if (at < 0)
        return note.plainText.simplified();
    constexpr qsizetype before = 12;
    // The excerpt never starts before the match's own line. In "abc\nhello wonderful world" with
    // keyword "world", the match is at 20 and its line at 4, so it starts at max(4, 8) = 8: "…o
    // wonderful world".
    const qsizetype lineStart = note.plainText.lastIndexOf(QLatin1Char('\n'), at) + 1;
    const qsizetype start = std::max(lineStart, at - before);
    return (start > 0 ? QStringLiteral("…") : QString()) + note.plainText.mid(start).simplified();
}

NoteCardModel::NoteCardModel(QObject* parent) : QAbstractListModel(parent)
{
    auto& notes = core::NotesServiceLogic::instance().state().notes;
    connect(&notes, &platform::ObservableBase::changed, this, &NoteCardModel::reload);
    m_notes = notes.items();
}

void NoteCardModel::reload()
{
    beginResetModel();
    m_notes = core::NotesServiceLogic::instance().state().notes.items();
    endResetModel();
}

int NoteCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size()) + 1;
}

std::optional<core::NoteModel> NoteCardModel::noteAt(int row) const
{
    if (row < 1 || row > m_notes.size())
        return std::nullopt;
    return m_notes.at(row - 1);
}

QVariant NoteCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == IsAddCardRole)
        return index.row() == 0;
    const auto note = noteAt(index.row());
    // Only the add card, or a row out of range, gets here without a note.
    if (!note)
        return role == Qt::AccessibleTextRole ? QVariant(QCoreApplication::translate("NoteCardModel", "新建笔记")) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return note->title;
    case PreviewRole:
        return preview(*note);
    case UpdatedRole:
        return note->updatedAt.toQDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case IdRole:
        return note->id;
    default:
        return {};
    }
}

} // namespace orvane::view
