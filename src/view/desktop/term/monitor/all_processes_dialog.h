#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace orvane::core {
class SessionMonitor;
}

namespace orvane::view {

class ProcessTableModel;

/// Every process of the host, read once when the dialog opens (the bar's
/// view keeps the top 8): a search field that filters by name, PID, state
/// or user, and the table; a click or Enter on a row opens its details,
/// from which it can be killed. "刷新" reads the list again.
class AllProcessesDialog : public QDialog {
    Q_OBJECT
public:
    /// Opens the dialog over `window`; it deletes itself when closed.
    static AllProcessesDialog* open(core::SessionMonitor* monitor, QWidget* window);

    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    /// The rows shown (after the search).
    int shownRows() const;
    /// The status line: reading, the count, or why the list is missing.
    QString statusText() const;
    /// Reads the list again.
    void reload();
    /// Opens the details of the shown row `row`.
    void showDetails(int row);

private:
    AllProcessesDialog(core::SessionMonitor* monitor, QWidget* window);

    QPointer<core::SessionMonitor> m_monitor;
    ProcessTableModel* m_model;
    QSortFilterProxyModel* m_filter;
    QLineEdit* m_search;
    QTableView* m_table;
    QLabel* m_status;
    quint64 m_generation = 0;
};

} // namespace orvane::view
