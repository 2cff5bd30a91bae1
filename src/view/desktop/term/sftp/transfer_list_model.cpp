/*
 * Presents the transfer tasks as a flat list: a change to the task collection rebuilds the rows in
 * one reset, while a change to a task's status, figures or error repaints that task's row alone.
 * Rows are weak pointers, so the model keeps no task alive.
 */
#include "view/desktop/term/sftp/transfer_list_model.h"

#include "core/session/sftp/transfer_tasks.h"

namespace orvane::view {

TransferListModel::TransferListModel(QObject* parent) : QAbstractListModel(parent)
{
    connect(&core::TransferTasks::instance().tasks, &platform::ObservableBase::changed, this, &TransferListModel::reload);
    reload();
}

void TransferListModel::reload()
{
    beginResetModel();
    for (const QPointer<core::TransferTask>& task : std::as_const(m_tasks)) {
        if (task)
            task->disconnect(this);
    }
    m_tasks.clear();
    for (core::TransferTask* task : core::TransferTasks::instance().tasks) {
        m_tasks.append(task);
        // The row is looked up when the signal arrives, not fixed at connection time, because a
        // reload may have moved the task; a task no longer listed gives -1 and nothing is
        // repainted.
        const auto repaint = [this, task] {
            const qsizetype row = m_tasks.indexOf(task);
            if (row >= 0)
                emit dataChanged(index(int(row)), index(int(row)));
        };
        for (platform::ObservableBase* value : std::initializer_list<platform::ObservableBase*>{
                 &task->status, &task->transferred, &task->fileSize, &task->error})
            connect(value, &platform::ObservableBase::changed, this, repaint);
    }
    endResetModel();
}

int TransferListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant TransferListModel::data(const QModelIndex& index, int role) const
{
    core::TransferTask* task = taskAt(index.row());
    if (!task || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return task->title();
}

core::TransferTask* TransferListModel::taskAt(int row) const
{
    // Null covers both a row out of range and a task destroyed since the last reload.
    return row >= 0 && row < m_tasks.size() ? m_tasks.at(row).data() : nullptr;
}

} // namespace orvane::view
