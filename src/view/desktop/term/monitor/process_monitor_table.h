#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTableView;

namespace orvane::core {
class SessionMonitor;
}

namespace orvane::view {

class ProcessTableModel;

/// The monitor view's process table: the session's top processes, highest
/// CPU share first, refreshed with every process reading. A click on a row
/// opens the process's details, from which it can be killed.
class ProcessMonitorTable : public QWidget {
    Q_OBJECT
public:
    explicit ProcessMonitorTable(core::SessionMonitor* monitor, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    ProcessTableModel* model() const { return m_model; }
    /// Opens the details of the process in `row`.
    void showProcessDetails(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void layoutColumns();

    QPointer<core::SessionMonitor> m_monitor;
    ProcessTableModel* m_model;
    QTableView* m_table;
    QLabel* m_empty;
    QStackedWidget* m_stack;
};

} // namespace orvane::view
