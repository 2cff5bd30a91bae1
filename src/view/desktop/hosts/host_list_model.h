#pragma once

#include "core/model/host_model.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSortFilterProxyModel>

namespace orvane::view {

/// The host catalogue as a table for the hosts list: one row per host in
/// list order, cells computed when painted. It follows the host and group
/// services, the ticks, the address eye and the ping results, and tells
/// the view only about the cells that changed.
class HostListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, AddressColumn, RemarkColumn, LastConnectionColumn, PingColumn, GroupColumn, ActionsColumn,
                  ColumnCount };
    enum Role {
        HostIdRole = Qt::UserRole + 1,
        /// The host's address even while addresses are hidden.
        AddressRole,
    };

    explicit HostListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const core::HostModel& host(int row) const { return m_hosts.at(m_order.at(row)); }

private:
    void reload();
    void indexAddresses();
    void readTicks();
    void reloadGroups();
    void changedColumn(int column, const QList<int>& roles);
    void pingsArrived(const QStringList& addresses);
    QPixmap groupDot(const QString& groupId) const;

    /// The service's list (shared, not copied) and the rows' order in it.
    QList<core::HostModel> m_hosts;
    QList<int> m_order;
    /// Rows per address, for updating only the ping cells that changed.
    QHash<QString, QList<int>> m_rowsByAddress;
    QSet<QString> m_ticked;
    struct Group {
        QString name;
        QString color;
    };
    QHash<QString, Group> m_groups;
    mutable QHash<QString, QPixmap> m_dots;
};

/// The hosts list's search and group filter over `HostListModel`, in its
/// order (no sorting of its own).
class HostFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    /// Shows the hosts of `groupId` only (empty: every host) whose name,
    /// address or remark contains `keyword` (empty: any).
    void setFilter(const QString& groupId, const QString& keyword);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_groupId;
    QString m_keyword;
};

} // namespace orvane::view
