#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace orvane::core {
class SessionMonitor;
}

namespace orvane::view {

class ProcessTableModel;

/// The monitor view's process table: the session's top processes, highest
/// CPU share first, refreshed with every process reading. A click on a row
/// opens the process's details, from which it can be killed; "全部进程"
/// lists every process, so an idle one can be found and killed too.
class ProcessMonitorTable : public QWidget {
    Q_OBJECT
public:
    explicit ProcessMonitorTable(core::SessionMonitor* monitor, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    /// "全部进程": every process of the host, searchable.
    QPushButton* allButton() const { return m_all; }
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
    QPushButton* m_all = nullptr;
    QLabel* m_empty;
    QStackedWidget* m_stack;
};

} // namespace orvane::view
