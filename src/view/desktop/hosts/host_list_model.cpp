/*
 * Presents the host service's list as table rows through a separate order list, and turns each
 * change of the observed state into the narrowest update it can. Ticks, groups and the rows of
 * each address are cached here, while ping results and the hidden-address flag are read from
 * HostsLogic when a cell is asked for. A tick travels through setData to HostsLogic and comes back
 * as a change of the selected hosts. HostFilterModel sits on top and only decides which rows pass.
 */
#include "view/desktop/hosts/host_list_model.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/common_util.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "view/desktop/hosts/group_color.h"
#include "view/desktop/hosts/hosts_logic.h"
#include "view/desktop/hosts/ping_bands.h"

#include <algorithm>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Only marked for translation here; the lookup happens in data(), so it uses the translator
// installed at that time.
constexpr const char* defaultGroupName = QT_TRANSLATE_NOOP("HostListModel", "默认");

} // namespace

HostListModel::HostListModel(QObject* parent) : QAbstractTableModel(parent)
{
    HostsState& state = HostsLogic::instance().state;
    connect(&core::HostServiceLogic::instance().state().hosts, &platform::ObservableBase::changed, this,
            &HostListModel::reload);
    connect(&core::GroupServiceLogic::instance().state().groups, &platform::ObservableBase::changed, this,
            &HostListModel::reloadGroups);
    connect(&state.hideAddresses, &platform::ObservableBase::changed, this,
            [this] { changedColumn(AddressColumn, {Qt::DisplayRole, Qt::ToolTipRole}); });
    connect(&state.selectedHosts, &platform::ObservableBase::changed, this, [this] {
        readTicks();
        changedColumn(NameColumn, {Qt::CheckStateRole});
    });
    connect(&HostsLogic::instance(), &HostsLogic::pingsArrived, this, &HostListModel::pingsArrived);
    // The signals report later changes only, so the caches are filled once here. While there are
    // no rows yet, reloadGroups announces nothing.
    readTicks();
    reloadGroups();
    reload();
}

void HostListModel::reload()
{
    const QList<core::HostModel> hosts = core::HostServiceLogic::instance().state().hosts.items();
    QList<int> order = core::HostServiceLogic::listOrder(hosts);
    // The same hosts in the same order (a host edited, or its last
    // connection stamped): the cells change, the rows stay, and so do the
    // view's current row and scroll position.
    const bool sameRows = order.size() == m_order.size() &&
                          std::equal(order.begin(), order.end(), m_order.begin(), [&](int a, int b) {
                              // `a` points into the new list and `b` into the old one, so ids are
                              // compared even if hosts moved inside the service's list. Old [A, B]
                              // with order 0, 1 and new [B, A] with order 1, 0 both show A, B and
                              // keep their rows. The size test before this keeps std::equal from
                              // reading past m_order.
                              return hosts[a].id == m_hosts[b].id;
                          });
    if (sameRows) {
        m_hosts = hosts;
        m_order = std::move(order);
        indexAddresses();
        if (!m_order.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_order.size()) - 1, ColumnCount - 1));
        return;
    }
    // host() goes through both lists, so they must be replaced together inside the reset.
    // indexAddresses reads host() and therefore has to follow both assignments.
    beginResetModel();
    m_hosts = hosts;
    m_order = std::move(order);
    indexAddresses();
    endResetModel();
}

// Several hosts may share one address, hence a list of rows. The rows are those of this model, not
// of the filter, and go stale whenever the order or an address changes, so both paths of reload
// call this.
void HostListModel::indexAddresses()
{
    m_rowsByAddress.clear();
    for (int r = 0; r < m_order.size(); ++r)
        m_rowsByAddress[host(r).ipAddress] << r;
}

void HostListModel::readTicks()
{
    const QStringList& ticked = HostsLogic::instance().state.selectedHosts.value();
    m_ticked = QSet<QString>(ticked.begin(), ticked.end());
}

void HostListModel::reloadGroups()
{
    m_groups.clear();
    // The dots are cached by group id, not by colour; without this a recoloured group would keep
    // its old dot.
    m_dots.clear();
    for (const core::GroupModel& g : core::GroupServiceLogic::instance().state().groups)
        m_groups.insert(g.id, Group{g.name, g.color});
    changedColumn(GroupColumn, {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
}

void HostListModel::changedColumn(int column, const QList<int>& roles)
{
    // With no rows the last row would be -1 and the indexes invalid.
    if (!m_order.isEmpty())
        emit dataChanged(index(0, column), index(int(m_order.size()) - 1, column), roles);
}

void HostListModel::pingsArrived(const QStringList& addresses)
{
    const QList<int> roles{Qt::DisplayRole, Qt::ToolTipRole, Qt::ForegroundRole};
    // An empty list stands for every address, as sent by clearPings, so the whole column is
    // refreshed.
    if (addresses.isEmpty()) {
        changedColumn(PingColumn, roles);
        return;
    }
    for (const QString& address : addresses) {
        for (int row : m_rowsByAddress.value(address))
            emit dataChanged(index(row, PingColumn), index(row, PingColumn), roles);
    }
}

// Runs from the const data() and fills the mutable cache on a miss. An id without a group gets a
// dot in the primary colour, which is cached too until reloadGroups clears it.
QPixmap HostListModel::groupDot(const QString& groupId) const
{
    auto cached = m_dots.constFind(groupId);
    if (cached != m_dots.constEnd())
        return cached.value();
    const auto group = m_groups.constFind(groupId);
    const QColor color = group != m_groups.constEnd() ? groupColor(group->color)
                                                      : QColor::fromRgba(core::ThemeColorController::primary);
    return *m_dots.insert(groupId, colorDot(color, 10));
}

int HostListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so any valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(m_order.size());
}

int HostListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HostListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    const core::HostModel& h = host(index.row());
    // The two custom roles are answered before the column is looked at, so a caller may ask any
    // cell of the row.
    if (role == HostIdRole)
        return h.id;
    if (role == AddressRole)
        return h.ipAddress;
    const int column = index.column();
    if (role == Qt::CheckStateRole)
        return column == NameColumn ? QVariant(m_ticked.contains(h.id) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (column == GroupColumn && role == Qt::DecorationRole)
        return groupDot(h.groupId);

    if (column == PingColumn && (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::ForegroundRole)) {
        const QHash<QString, int>& results = HostsLogic::instance().state.pingResults.value();
        const auto found = results.constFind(h.ipAddress);
        // An address without a stored result shows "-" in the default colour; otherwise
        // hostsPingLook picks both text and colour.
        if (found == results.constEnd())
            return role == Qt::ForegroundRole ? QVariant() : QVariant(QStringLiteral("-"));
        const PingLook look = hostsPingLook(found.value());
        if (role == Qt::ForegroundRole)
            return look.color.isValid() ? QVariant(look.color) : QVariant();
        return look.text;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (column) {
    case NameColumn:
        return h.name;
    case AddressColumn:
        // Tool tips come through this switch as well, so hovering does not reveal a hidden
        // address.
        return HostsLogic::instance().state.hideAddresses.value() ? QStringLiteral("***") : h.ipAddress;
    case RemarkColumn:
        // Only an unset remark becomes "-"; one that is set but empty stays empty.
        return h.remark.value_or(QStringLiteral("-"));
    case LastConnectionColumn:
        return h.lastConnection
                   ? core::formatDate(h.lastConnection->toQDateTime().toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"))
                   : QStringLiteral("-");
    case GroupColumn: {
        const auto group = m_groups.constFind(h.groupId);
        // A host whose group id matches no known group is listed under the default name.
        return group != m_groups.constEnd() ? group->name : QCoreApplication::translate("HostListModel", defaultGroupName);
    }
    case ActionsColumn:
        return role == Qt::ToolTipRole ? QVariant() : QVariant(QString());
    }
    return {};
}

bool HostListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != NameColumn || index.row() >= m_order.size())
        return false;
    // m_ticked is not touched here: setSelected changes the shared list, whose signal runs
    // readTicks and repaints the check boxes.
    HostsLogic::instance().setSelected(host(index.row()).id, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

QVariant HostListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must match the Column enum, because the section number is the index.
    static const char* const titles[ColumnCount] = {
        QT_TRANSLATE_NOOP("HostListModel", "名称"),         "IP", QT_TRANSLATE_NOOP("HostListModel", "备注"),
        QT_TRANSLATE_NOOP("HostListModel", "最后连接时间"), "Ping", QT_TRANSLATE_NOOP("HostListModel", "所属分组"),
        QT_TRANSLATE_NOOP("HostListModel", "操作")};
    return section >= 0 && section < ColumnCount ? QCoreApplication::translate("HostListModel", titles[section]) : QString();
}

Qt::ItemFlags HostListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are enabled but not selectable, so the check boxes are the way to pick hosts.
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == NameColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void HostFilterModel::setFilter(const QString& groupId, const QString& keyword)
{
    if (groupId == m_groupId && keyword == m_keyword)
        return;
    m_groupId = groupId;
    m_keyword = keyword;
    invalidateFilter();
}

bool HostFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    // The cast holds only while the source model is a HostListModel. sourceRow counts unfiltered
    // rows, which is what host() expects.
    const auto* hosts = static_cast<const HostListModel*>(sourceModel());
    return core::HostServiceLogic::matches(hosts->host(sourceRow), m_groupId, m_keyword);
}

} // namespace orvane::view
