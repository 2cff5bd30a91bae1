#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QStackedWidget;

namespace orvane::view {

class CommandEmptyView;
class CommandListModel;

/// The snippets view of the terminal page's side panel: a header with the
/// group button (the add dialog on its groups tab) and the add button (the
/// add dialog on an empty snippet form), a search field, a row leading back while a group is
/// browsed, and the list of groups and snippets (or the empty state).
///
/// A click on a group opens it; a click on a snippet, or Enter on it, opens
/// its send dialog (`UseCommand`). A right click (or the menu key) on a
/// snippet offers "编辑", "删除" and "分享命令市场". Everything it shows lives
/// in the snippet service and `CommandLogic`'s shared state.
class CommandPage : public QWidget {
    Q_OBJECT
public:
    explicit CommandPage(QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    CommandListModel* model() const { return m_model; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* groupsButton() const { return m_groups; }
    /// The row leading back to the top level (hidden at the top level).
    QPushButton* backRow() const { return m_back; }
    CommandEmptyView* emptyView() const { return m_empty; }

    /// What a click on row `row` does: opens the group, or the snippet's send dialog.
    void activateRow(int row);
    /// Opens the snippet menu of row `row` at `globalPos` (nothing for a
    /// group row); the menu deletes itself when closed.
    QMenu* openRowMenu(int row, const QPoint& globalPos);
    /// Opens the add dialog on the snippet form: empty, or for `snippetRow`.
    void openSnippetForm(int snippetRow = -1);
    /// Opens the add dialog on its groups tab.
    void openGroups();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateBody();

    CommandListModel* m_model;
    QLineEdit* m_search;
    QPushButton* m_add;
    QPushButton* m_groups;
    QPushButton* m_back;
    QLabel* m_backName;
    QStackedWidget* m_body;
    QListView* m_list;
    CommandEmptyView* m_empty;
};

} // namespace orvane::view
