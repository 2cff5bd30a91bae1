#pragma once

#include "core/session/monitor/top_processes.h"

#include <QAbstractTableModel>

namespace orvane::view {

/// The top processes as table rows: name, PID, state, CPU, memory, user.
/// Display texts, tooltips and colours come from here; the state column's
/// badge is painted by `ProcessStateDelegate`.
class ProcessTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Pid, State, Cpu, Memory, User, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setProcesses(const core::TopProcesses& processes);
    const core::TopProcess& process(int row) const { return m_processes.topProcesses.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// The memory text of a process: resident size / 1000 in "M" when
    /// known, else its share in percent.
    static QString memoryText(const core::TopProcess& process);
    static QString cpuText(const core::TopProcess& process);

private:
    core::TopProcesses m_processes;
};

} // namespace orvane::view
