#include "view/desktop/term/monitor/monitor_paint.h"
#include "view/desktop/term/monitor/cpu_info_widget.h"

#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/session_monitor.h"
#include "core/session/term_model.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/theme/monitor_colors.h"
#include "view/desktop/hosts/hosts_logic.h"
#include "view/desktop/term/monitor/clickable_group.h"
#include "view/desktop/term/monitor/cpu_usage_history_chart.h"
#include "view/desktop/term/monitor/monitor_bar.h"
#include "view/desktop/term/monitor/process_details_sheet.h"
#include "view/desktop/term/monitor/process_monitor_table.h"
#include "view/desktop/term/monitor/storage_info_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

using monitor_paint::scaledLightness;
using monitor_paint::withAlpha;

namespace {

// The ignored width policy stops a long user name or address from widening the column; the label
// takes the width the row gives it, and its text is cut off if needed.
QLabel* oneLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(10);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

namespace {
constexpr int captionClearance = 34;
} // namespace

CpuInfoWidget::CpuInfoWidget(core::TermModel* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_monitor(session->monitor())
{
    setObjectName(QStringLiteral("CpuInfoWidget"));
    const AppTheme theme = CustomAppTheme::current();
    auto* outer = new QVBoxLayout(this);
    // The window's caption buttons (30 px) sit over the panel's top edge.
    outer->setContentsMargins(0, captionClearance, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollBar:vertical { width: 6px; }"));
    outer->addWidget(scroll);
    auto* column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("monitorColumn"));
    column->setStyleSheet(QStringLiteral("#monitorColumn { background: transparent; }"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    layout->addWidget(headerRow(QCoreApplication::translate("CpuInfoWidget", "用户"), QStringLiteral("IP")));
    layout->addWidget(valueRow(m_user, m_ip));
    m_ip->setToolTip(QCoreApplication::translate("CpuInfoWidget", "单击复制"));
    m_ip->setCursor(Qt::PointingHandCursor);
    m_ip->installEventFilter(this);
    m_ip->setObjectName(QStringLiteral("ip"));
    layout->addWidget(headerRow(QCoreApplication::translate("CpuInfoWidget", "运行时间"), QCoreApplication::translate("CpuInfoWidget", "延迟")));
    layout->addWidget(valueRow(m_runTime, m_latency));

    m_noChart = new QLabel(QCoreApplication::translate("CpuInfoWidget", "无 CPU 曲线数据"), column);
    m_noChart->setAlignment(Qt::AlignCenter);
    m_noChart->setMinimumHeight(60);
    layout->addWidget(m_noChart);
    m_chart = new CpuUsageHistoryChart(column);
    m_chart->setFixedHeight(150);
    layout->addWidget(m_chart);

    auto* bars = new QHBoxLayout;
    bars->setSpacing(10);
    m_cpuBar = new MonitorBar(QColor::fromRgba(MonitorColors::cpuBar), column);
    m_cpuBar->setObjectName(QStringLiteral("cpuBar"));
    m_cpuBar->onClick = [this] { setShowCpuDetails(!m_showCpuDetails); };
    m_memoryBar = new MonitorBar(theme.secondary, column);
    m_memoryBar->setObjectName(QStringLiteral("memoryBar"));
    m_memoryBar->onClick = [this] { setShowMemoryDetails(!m_showMemoryDetails); };
    bars->addWidget(m_cpuBar);
    bars->addWidget(m_memoryBar);
    layout->addLayout(bars);

    m_cpuDetails = detailsGrid({{QCoreApplication::translate("CpuInfoWidget", "内核态"), &m_kernel},
                                {QCoreApplication::translate("CpuInfoWidget", "用户态"), &m_userShare},
                                {QCoreApplication::translate("CpuInfoWidget", "空闲"), &m_idle},
                                {QCoreApplication::translate("CpuInfoWidget", "总体使用率"), &m_usage}});
    layout->addWidget(m_cpuDetails);
    m_memoryDetails = detailsGrid({{QCoreApplication::translate("CpuInfoWidget", "总内存"), &m_total},
                                   {QCoreApplication::translate("CpuInfoWidget", "已用内存"), &m_used},
                                   {QCoreApplication::translate("CpuInfoWidget", "缓存"), &m_cache},
                                   {QCoreApplication::translate("CpuInfoWidget", "空闲内存"), &m_free},
                                   {QCoreApplication::translate("CpuInfoWidget", "总交换分区"), &m_swapTotal},
                                   {QCoreApplication::translate("CpuInfoWidget", "已用交换"), &m_swapUsed}});
    layout->addWidget(m_memoryDetails);
    m_cpuDetails->hide();
    m_memoryDetails->hide();

    m_storage = new StorageInfoCard(column);
    layout->addWidget(m_storage);
    m_processes = new ProcessMonitorTable(m_monitor, column);
    layout->addWidget(m_processes);
    layout->addStretch(1);
    scroll->setWidget(column);

    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &m_monitor->runTimeSeconds, &m_monitor->cpuGroup, &m_monitor->cpuHistory, &m_monitor->memoryInfo,
             &m_monitor->fileSystemData, &HostsLogic::instance().state.pingResults})
        connect(source, &platform::ObservableBase::changed, this, &CpuInfoWidget::refresh);
    refresh();
}

// Makes a caption bar of two equal halves that line up with the halves of the `valueRow` below it.
QWidget* CpuInfoWidget::headerRow(const QString& left, const QString& right)
{
    const AppTheme theme = CustomAppTheme::current();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("headerRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(30);
    // The selector names the row, so the two labels inside don't get a background and rounded
    // corners of their own. The factor is above 1 for a dark theme and below 1 for a light one,
    // which sets the bar off from the background in both.
    row->setStyleSheet(QStringLiteral("#headerRow { background: %1; border-radius: 8px; }")
                           .arg(scaledLightness(theme.background, theme.dark ? 1.2 : 0.95).name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : {left, right}) {
        auto* label = new QLabel(text, row);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label, 1);
    }
    return row;
}

// Both parameters are outputs: the caller's pointers are overwritten with new labels owned by the
// row.
QWidget* CpuInfoWidget::valueRow(QLabel*& left, QLabel*& right)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    left = oneLine(row);
    right = oneLine(row);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

// Lays out caption and value pairs two to a line, so four CPU entries take two lines and six
// memory entries take three. Each second element is the address of a member that receives the
// value label, so it must not be null.
QWidget* CpuInfoWidget::detailsGrid(const QList<QPair<QString, QLabel**>>& pairs)
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setHorizontalSpacing(16);
    for (int i = 0; i < pairs.size(); ++i) {
        auto* caption = new QLabel(pairs[i].first, box);
        QFont captionFont = caption->font();
        captionFont.setPixelSize(13);
        caption->setFont(captionFont);
        auto* value = new QLabel(box);
        // The name contains the translated caption, so it changes with the interface language.
        value->setObjectName(QStringLiteral("detail:") + pairs[i].first);
        QFont valueFont = value->font();
        valueFont.setPixelSize(14);
        valueFont.setBold(true);
        value->setFont(valueFont);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *pairs[i].second = value;
        // Each pair takes two columns. The fourth pair, with i = 3, lands on row 1 with its
        // caption in column 2 and its value in column 3.
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
    }
    return box;
}

// Flag and visibility change together here; hiding the grid directly would make the next click on
// the bar appear to do nothing.
void CpuInfoWidget::setShowCpuDetails(bool show)
{
    m_showCpuDetails = show;
    m_cpuDetails->setVisible(show);
}

void CpuInfoWidget::setShowMemoryDetails(bool show)
{
    m_showMemoryDetails = show;
    m_memoryDetails->setVisible(show);
}

// Until the first CPU sample arrives there is no group, and the label shows the number for 0.
QString CpuInfoWidget::cpuBarLabel() const
{
    const auto& group = m_monitor->cpuGroup.value();
    return QStringLiteral("CPU:") + core::MonitorFormats::percentNumber(group ? group->avg.usage : 0) + QLatin1Char('%');
}

double CpuInfoWidget::cpuBarFill() const
{
    const auto& group = m_monitor->cpuGroup.value();
    return group ? group->avg.user / 100 : 0;
}

// A translation has to keep both placeholders: the first takes the percentage, the second the used
// size, not the total.
QString CpuInfoWidget::memoryBarLabel() const
{
    const core::MemoryModel& memory = m_monitor->memoryInfo.value();
    return QCoreApplication::translate("CpuInfoWidget", "已使用:%1%/%2").arg(memory.percent()).arg(core::MemoryModel::formatSize(memory.used));
}

// The bar wants a fraction while the model gives a percentage, so 42 becomes 0.42. Dividing by
// 100.0 keeps the decimals even if the percentage is an integer.
double CpuInfoWidget::memoryBarFill() const
{
    return m_monitor->memoryInfo.value().percent() / 100.0;
}

// Results are looked up by address, so hosts with the same address show the same latency. A
// missing entry and a negative result both give "- ms", while 0 is a valid time and gives "0 ms".
QString CpuInfoWidget::latencyText() const
{
    if (!m_session)
        return QStringLiteral("- ms");
    const QHash<QString, int>& pings = HostsLogic::instance().state.pingResults.value();
    const auto it = pings.constFind(m_session->host().ipAddress);
    return (it != pings.cend() && it.value() >= 0 ? QString::number(it.value()) : QStringLiteral("-")) + QStringLiteral(" ms");
}

void CpuInfoWidget::refresh()
{
    if (!m_session)
        return;
    m_user->setText(m_session->host().username);
    m_user->setToolTip(m_session->host().username);
    m_ip->setText(m_session->host().ipAddress);
    m_runTime->setText(m_monitor->runTimeText());
    m_latency->setText(latencyText());

    const core::CpuHistory& history = m_monitor->cpuHistory.value();
    m_noChart->setVisible(history.isEmpty());
    m_chart->setVisible(!history.isEmpty());
    m_chart->setHistory(history);

    m_cpuBar->setValue(cpuBarLabel(), cpuBarFill());
    m_memoryBar->setValue(memoryBarLabel(), memoryBarFill());
    const auto& group = m_monitor->cpuGroup.value();
    const core::CpuCore avg = group ? group->avg : core::CpuCore{};
    const auto percent = [](double value) { return core::MonitorFormats::percentNumber(value) + QLatin1Char('%'); };
    m_kernel->setText(percent(avg.system));
    m_userShare->setText(percent(avg.user));
    m_idle->setText(percent(avg.idle));
    m_usage->setText(percent(avg.usage));
    const core::MemoryModel& memory = m_monitor->memoryInfo.value();
    m_total->setText(core::MemoryModel::formatSize(memory.total));
    m_used->setText(core::MemoryModel::formatSize(memory.used));
    m_cache->setText(core::MemoryModel::formatSize(memory.buffCache));
    m_free->setText(core::MemoryModel::formatSize(memory.free));
    m_swapTotal->setText(core::MemoryModel::formatSize(memory.swapTotal));
    m_swapUsed->setText(core::MemoryModel::formatSize(memory.swapUsed));
    m_storage->setData(m_monitor->fileSystemData.value());
}

// Copies on release of any mouse button over the address. The event is passed on rather than
// consumed, so the label still gets its normal handling.
bool CpuInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ip && event->type() == QEvent::MouseButtonRelease && m_session)
        copyToClipboard(m_session->host().ipAddress);
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
