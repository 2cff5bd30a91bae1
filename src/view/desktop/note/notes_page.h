#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace orvane::view {

class NoteCardDelegate;
class NoteCardModel;

/// The notes page: search, group filter and group buttons above a grid of
/// cards (a "new note" card, then the notes); an open note's editor takes
/// the page's place.
class NotesPage : public QWidget {
    Q_OBJECT
public:
    explicit NotesPage(QWidget* parent = nullptr);

    QListView* cards() const { return m_cards; }
    /// The editor shown, if any.
    QWidget* editor() const { return m_editor; }
    /// Acts on card `row` as a click does ("more" when `more`).
    void activateCard(int row, bool more = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildList();
    void fillGroupFilter();
    void showEditor();
    void layoutCards();

    QStackedWidget* m_stack = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_editor = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_groupFilter = nullptr;
    QListView* m_cards = nullptr;
    NoteCardModel* m_model = nullptr;
    NoteCardDelegate* m_delegate = nullptr;
};

} // namespace orvane::view
