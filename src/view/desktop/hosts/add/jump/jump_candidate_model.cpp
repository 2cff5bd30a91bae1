/*
 * Holds the filtered hosts and the set of chain ids, and answers the delegate's roles from both.
 * New hosts reset the model, while a new chain signals single rows, so the view keeps its state
 * when a hop is added or removed.
 */
#include "view/desktop/hosts/add/jump/jump_candidate_model.h"

#include "view/desktop/hosts/add/jump/jump_candidate_delegate.h"

namespace orvane::view {

void JumpCandidateModel::setHosts(QList<core::HostModel> hosts, const QStringList& chain)
{
    beginResetModel();
    m_hosts = std::move(hosts);
    m_chain = QSet<QString>(chain.begin(), chain.end());
    endResetModel();
}

void JumpCandidateModel::setChain(const QStringList& chain)
{
    // `m_chain` is replaced before any signal, so a view that reads `data` in response sees the
    // new mark. Going from {a, b} to {b, c} signals the rows of a and c, not b.
    const QSet<QString> before = std::exchange(m_chain, QSet<QString>(chain.begin(), chain.end()));
    for (int row = 0; row < m_hosts.size(); ++row) {
        const QString& id = m_hosts.at(row).id;
        if (before.contains(id) != m_chain.contains(id))
            emit dataChanged(index(row), index(row), {JumpCandidateDelegate::InChainRole});
    }
}

int JumpCandidateModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent yields 0.
    return parent.isValid() ? 0 : int(m_hosts.size());
}

QVariant JumpCandidateModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_hosts.size())
        return {};
    const core::HostModel& host = m_hosts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return host.name;
    case Qt::ToolTipRole:
        return QStringLiteral("%1\n%2").arg(host.name, host.ipAddress);
    case JumpCandidateDelegate::AddressRole:
        return host.ipAddress;
    case JumpCandidateDelegate::InChainRole:
        return m_chain.contains(host.id);
    case JumpCandidateDelegate::HostIdRole:
        return host.id;
    default:
        return {};
    }
}

} // namespace orvane::view
