/*
 * Turns one reading of the top processes into cell texts, tooltips, colours and alignments.
 * `setProcesses()` swaps in the whole list under a model reset, and `data()` computes each cell on
 * demand from that copy, so nothing is cached per cell.
 */
#include "view/desktop/term/monitor/process_table_model.h"

#include "core/session/monitor/monitor_formats.h"
#include "view/common/theme/monitor_colors.h"
#include <QCoreApplication>

namespace orvane::view {

void ProcessTableModel::setProcesses(const core::TopProcesses& processes)
{
    // An equal reading is dropped, since a reset makes the attached views discard their current
    // index and read all cells again.
    if (processes == m_processes)
        return;
    beginResetModel();
    m_processes = processes;
    endResetModel();
}

int ProcessTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows; only the invisible root does.
    return parent.isValid() ? 0 : int(m_processes.topProcesses.size());
}

int ProcessTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ProcessTableModel::memoryText(const core::TopProcess& process)
{
    // The test is for presence, not size: 153600 reads "153.6M", a known 0 reads "0.0M", and only
    // a missing figure falls back to the share, such as "2.5%".
    if (process.memUsage)
        return QStringLiteral("%1M").arg(double(*process.memUsage) / 1000, 0, 'f', 1);
    return QStringLiteral("%1%").arg(process.mem, 0, 'f', 1);
}

QString ProcessTableModel::cpuText(const core::TopProcess& process)
{
    return QStringLiteral("%1%").arg(process.cpu, 0, 'f', 1);
}

QVariant ProcessTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_processes.topProcesses.size())
        return {};
    const core::TopProcess& p = m_processes.topProcesses.at(index.row());
    // A lambda, so that the text is built only for the roles that use it; views ask for many roles
    // per cell.
    auto text = [&]() -> QString {
        switch (index.column()) {
        case Name: return p.name;
        case Pid: return QString::number(p.pid);
        case State: return p.state.value_or(QCoreApplication::translate("ProcessTableModel", "未知"));
        case Cpu: return cpuText(p);
        case Memory: return memoryText(p);
        case User: return p.user.value_or(QString());
        }
        return {};
    };
    switch (role) {
    case Qt::DisplayRole:
        return text();
    case Qt::ToolTipRole:
        // For the state this is the raw value, empty when unknown, and `ProcessRowDelegate` picks
        // the badge's colour from it. Changing this tooltip changes that colour too.
        return index.column() == State ? QVariant(p.state.value_or(QString())) : QVariant(text());
    case Qt::ForegroundRole:
        if (index.column() == Cpu)
            return MonitorColors::share(p.cpu);
        // The colour follows the memory share even when the text shows a size in "M".
        if (index.column() == Memory)
            return MonitorColors::share(p.mem);
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == Name ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant ProcessTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must match the `Column` enum, whose values index this array. The macro only marks
    // the texts for extraction; they are translated at each call, because the array is initialised
    // once.
    static const char* const titles[] = {QT_TRANSLATE_NOOP("ProcessTableModel", "进程名"), "PID",
                                         QT_TRANSLATE_NOOP("ProcessTableModel", "状态"),   "CPU",
                                         QT_TRANSLATE_NOOP("ProcessTableModel", "内存"),
                                         QT_TRANSLATE_NOOP("ProcessTableModel", "用户")};
    return section >= 0 && section < ColumnCount ? QCoreApplication::translate("ProcessTableModel", titles[section]) : QString();
}

} // namespace orvane::view
