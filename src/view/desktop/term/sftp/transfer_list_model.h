#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

namespace orvane::core {
class TransferTask;
}

namespace orvane::view {

/// The rows of the transfer panel: every task of `TransferTasks`, each row
/// repainted when its task's status or figures change.
class TransferListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TransferListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    core::TransferTask* taskAt(int row) const;

private:
    void reload();

    QList<QPointer<core::TransferTask>> m_tasks;
};

} // namespace orvane::view
