#pragma once

#include "core/model/host_model.h"

#include <QAbstractListModel>
#include <QSet>

namespace orvane::view {

/// The jump chooser's candidates as a list model: the hosts the search
/// lets through, each with the roles `JumpCandidateDelegate` paints. A
/// change of the chain only repaints the rows whose mark changes, so a
/// catalogue of thousands of hosts costs what the list shows.
class JumpCandidateModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    /// Shows `hosts`, marking those whose id is in `chain`.
    void setHosts(QList<core::HostModel> hosts, const QStringList& chain);
    /// Marks the hosts of `chain`, unmarks the others.
    void setChain(const QStringList& chain);
    const QList<core::HostModel>& hosts() const { return m_hosts; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<core::HostModel> m_hosts;
    QSet<QString> m_chain;
};

} // namespace orvane::view
