#pragma once

#include "core/model/note_model.h"

#include <QAbstractListModel>

namespace orvane::view {

/// The cards of the notes page: first the "new note" card, then the listed
/// notes of the notes service, in its order. Follows the list as it changes.
class NoteCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IsAddCardRole = Qt::UserRole + 1, PreviewRole, UpdatedRole, IdRole };

    explicit NoteCardModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// The note of a card (none for the first card).
    std::optional<core::NoteModel> noteAt(int row) const;
    /// The card's line of text: the note's text, or while searching, the
    /// text from shortly before the first match.
    static QString preview(const core::NoteModel& note);

private:
    void reload();

    QList<core::NoteModel> m_notes;
};

} // namespace orvane::view
