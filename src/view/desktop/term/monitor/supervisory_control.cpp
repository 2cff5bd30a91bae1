#include "view/desktop/term/monitor/monitor_paint.h"
#include "view/desktop/term/monitor/supervisory_control.h"

#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/session_monitor.h"
#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/breathing_icon.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/term/monitor/clickable_group.h"
#include "view/desktop/term/monitor/status_bar_entries.h"
#include "view/desktop/term/panel_view.h"
#include "view/desktop/term/term_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

using monitor_paint::scaledLightness;
using monitor_paint::withAlpha;

namespace {

// The pixmap is rendered for the parent's pixel ratio, which keeps a 16-pixel icon sharp on a
// scaled display.
QLabel* iconLabel(const QString& icon, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(icon, color, 16, parent->devicePixelRatioF()));
    label->setFixedSize(16, 16);
    return label;
}

QString figureStyle(const QColor& color, int pixels)
{
    // The `HexArgb` form carries the alpha; the default form of `name()` would drop it and show
    // the dimmed texts at full strength.
    return QStringLiteral("color: %1; font-size: %2px;").arg(color.name(QColor::HexArgb)).arg(pixels);
}

} // namespace

SupervisoryControl::SupervisoryControl(core::TermModel* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_monitor(session->monitor())
{
    setObjectName(QStringLiteral("SupervisoryControl"));
    const AppTheme theme = CustomAppTheme::current();
    const QColor entryText = withAlpha(theme.onSurface, 0.7);
    const QColor figureText = withAlpha(theme.onSurface, 0.8);
    auto* row = new QHBoxLayout(this);
    // The bar decides what it shows at the width it is given (`fitEntries`).
    row->setSizeConstraint(QLayout::SetNoConstraint);
    row->setContentsMargins(10, 3, 10, 3);
    row->setSpacing(14);

    for (StatusBarEntry entry : StatusBarEntries::all()) {
        const std::optional<StatusBarAction> action = StatusBarEntries::action(entry);
        if (!action)
            continue; // a feature that is not there shows no entry
        const StatusBarEntries::Look look = StatusBarEntries::look(entry);
        m_entryLabels << look.label;
        auto* group = new ClickableGroup(this);
        group->setObjectName(QStringLiteral("entry:") + look.label);
        group->setToolTip(action->tooltip ? action->tooltip(session) : look.tooltip);
        auto* layout = new QHBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        const platform::Observable<bool>* breathing = action->breathing ? action->breathing(session) : nullptr;
        auto* icon = new BreathingIcon(breathing && breathing->value(), entryText,
                                       look.breathColor.isValid() ? look.breathColor : entryText, look.icon,
                                       qMax(1, look.breathPeriodMs), group);
        if (breathing) {
            connect(breathing, &platform::ObservableBase::changed, icon,
                    [icon, breathing] { icon->setActive(breathing->value()); });
        }
        layout->addWidget(icon);
        auto* label = new QLabel(look.label, group);
        label->setStyleSheet(figureStyle(entryText, 12));
        layout->addWidget(label);
        m_entryTexts << label;
        const auto pressed = action->pressed;
        group->onClick = [this, pressed] {
            if (m_session)
                pressed(m_session, this);
        };
        if (action->tooltip) {
            // A tooltip that follows the session is read each time it shows.
            const auto tooltip = action->tooltip;
            group->tooltipText = [this, tooltip] { return m_session ? tooltip(m_session) : QString(); };
        }
        row->addWidget(group);
    }
    row->addStretch(1);

    auto* cpuMemory = new ClickableGroup(this);
    cpuMemory->setObjectName(QStringLiteral("cpuMemory"));
    auto* cpuMemoryLayout = new QHBoxLayout(cpuMemory);
    cpuMemoryLayout->setContentsMargins(0, 0, 0, 0);
    cpuMemoryLayout->setSpacing(4);
    cpuMemoryLayout->addWidget(iconLabel(QStringLiteral("monitor"), figureText, this));
    m_cpu = new QLabel(cpuMemory);
    m_cpu->setMinimumWidth(20);
    m_cpu->setToolTip(QCoreApplication::translate("SupervisoryControl", "Cpu数据"));
    cpuMemoryLayout->addWidget(m_cpu);
    cpuMemoryLayout->addSpacing(8);
    cpuMemoryLayout->addWidget(iconLabel(QStringLiteral("memory"), figureText, this));
    m_memory = new QLabel(cpuMemory);
    m_memory->setToolTip(QCoreApplication::translate("SupervisoryControl", "内存数据"));
    cpuMemoryLayout->addWidget(m_memory);
    cpuMemory->onClick = [] { TermLogic::instance().openRight(PanelView::Monitor); };
    row->addWidget(cpuMemory);

    auto* disk = new ClickableGroup(this);
    disk->setObjectName(QStringLiteral("disk"));
    disk->setToolTip(QCoreApplication::translate("SupervisoryControl", "文件管理"));
    auto* diskLayout = new QHBoxLayout(disk);
    diskLayout->setContentsMargins(0, 0, 0, 0);
    diskLayout->setSpacing(4);
    diskLayout->addWidget(iconLabel(QStringLiteral("folder_open"), figureText, this));
    m_disk = new QLabel(disk);
    diskLayout->addWidget(m_disk);
    disk->onClick = [] { TermLogic::instance().openRight(PanelView::Sftp); };
    row->addWidget(disk);

    auto* network = new ClickableGroup(this);
    network->setObjectName(QStringLiteral("network"));
    auto* networkLayout = new QHBoxLayout(network);
    networkLayout->setContentsMargins(0, 0, 0, 0);
    networkLayout->setSpacing(2);
    networkLayout->addWidget(iconLabel(QStringLiteral("arrow_up"), theme.primary, this));
    m_up = new QLabel(network);
    networkLayout->addWidget(m_up);
    networkLayout->addSpacing(6);
    networkLayout->addWidget(iconLabel(QStringLiteral("arrow_down"), figureText, this));
    m_down = new QLabel(network);
    networkLayout->addWidget(m_down);
    network->onClick = [this] { chooseInterface(); };
    row->addWidget(network);

    for (QLabel* label : {m_cpu, m_memory, m_disk, m_up, m_down})
        label->setStyleSheet(figureStyle(figureText, 13));
    for (QLabel* rate : {m_up, m_down}) {
        rate->setMinimumWidth(70);
        rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &m_monitor->cpuGroup, &m_monitor->memoryInfo, &m_monitor->fileSystemData, &m_monitor->networkInfo,
             &m_monitor->selectedInterface})
        connect(source, &platform::ObservableBase::changed, this, &SupervisoryControl::refresh);
    refresh();
}

QString SupervisoryControl::cpuText() const
{
    // The group is empty until there is a CPU reading, and the bar then shows "CPU: -".
    const auto& group = m_monitor->cpuGroup.value();
    return QStringLiteral("CPU: ") + (group ? core::MonitorFormats::percentNumber(group->avg.usage) + QLatin1Char('%')
                                            : QStringLiteral("-"));
}

QString SupervisoryControl::memoryText() const
{
    // `arg()` replaces `%1` and leaves the percent sign after it, so 42 reads "42%". A translation
    // has to keep both.
    return QCoreApplication::translate("SupervisoryControl", "内存: %1% ").arg(m_monitor->memoryInfo.value().percent());
}

QString SupervisoryControl::diskText() const
{
    const auto root = m_monitor->fileSystemData.value().getRoot();
    return QCoreApplication::translate("SupervisoryControl", "文件管理: ") + (root ? root->percent : QStringLiteral("-"));
}

namespace {

QString rateText(const std::optional<core::NetworkStat>& stat, bool upload)
{
    double rate = 0;
    // The newest sample is the last in the history. With no interface or no sample yet the rate
    // stays 0, and the test also keeps `last()` from being called on an empty list.
    if (stat && !stat->history.isEmpty())
        rate = upload ? stat->history.last().txRate : stat->history.last().rxRate;
    // The cast drops the fraction: 1536.9 is formatted as 1536.
    return core::MonitorFormats::formatSize(qint64(rate)) + QStringLiteral("/s");
}

} // namespace

QString SupervisoryControl::uploadText() const
{
    // Both directions ask `shown()` with the same selection, so the two rates describe the same
    // interface.
    return rateText(m_monitor->networkInfo.value().shown(m_monitor->selectedInterface.value()), true);
}

QString SupervisoryControl::downloadText() const
{
    return rateText(m_monitor->networkInfo.value().shown(m_monitor->selectedInterface.value()), false);
}

void SupervisoryControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitEntries();
}

void SupervisoryControl::fitEntries()
{
    // With labels when they fit beside the figures, else icons only: the
    // bar never squeezes its entries into each other or cuts the figures.
    for (QLabel* label : m_entryTexts)
        label->setVisible(false);
    layout()->invalidate();
    m_compactMinimum = layout()->minimumSize().width();
    for (QLabel* label : m_entryTexts)
        label->setVisible(true);
    layout()->invalidate();
    const bool compact = layout()->minimumSize().width() > width();
    for (QLabel* label : m_entryTexts)
        label->setVisible(!compact);
    m_compact = compact;
    updateGeometry();
}

QSize SupervisoryControl::minimumSizeHint() const
{
    // As narrow as the icons-only bar: the labels give way first.
    return {m_compactMinimum, QWidget::minimumSizeHint().height()};
}

QStringList SupervisoryControl::entryLabels() const
{
    return m_entryLabels;
}

void SupervisoryControl::refresh()
{
    m_cpu->setText(cpuText());
    m_memory->setText(memoryText());
    m_disk->setText(diskText());
    m_up->setText(uploadText());
    m_down->setText(downloadText());
    fitEntries();
}

// Offers the interfaces of the current reading in a dialog. The list is filled once, so an
// interface that turns up while the dialog is open is not added.
void SupervisoryControl::chooseInterface()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogTitle(QCoreApplication::translate("SupervisoryControl", "选择网卡"), content));
    auto* list = new QListWidget(content);
    list->setObjectName(QStringLiteral("interfaces"));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { padding: 8px 4px; }"));
    for (const core::NetworkStat& stat : m_monitor->networkInfo.value().networkStat)
        list->addItem(stat.interface.value_or(QStringLiteral("unknown")));
    // Three interfaces give 8 + 108 = 116 pixels. An empty list is sized as for one row, 44, and
    // from nine rows on the height stops at 320 and the list scrolls.
    list->setFixedHeight(qMin(320, 8 + 36 * qMax(1, int(list->count()))));
    layout->addWidget(list);
    NewDialog* dialog = showNewDialog(false, content, 280);
    // A guarded copy, held by value, so the handler relies neither on this bar nor on the monitor
    // still existing; without the monitor a pick just closes the dialog.
    QPointer<core::SessionMonitor> monitor = m_monitor;
    connect(list, &QListWidget::itemActivated, dialog, [dialog, monitor](QListWidgetItem* item) {
        // Setting the value signals the change, which updates the rates in the bar.
        if (monitor)
            monitor->selectedInterface.set(item->text());
        dialog->accept();
    });
    // Forwards a click as an activation, so the one handler above serves both mouse and keyboard.
    connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
    // Gives the list the keyboard, so the arrow keys work without a click first.
    list->setFocus();
}

} // namespace orvane::view
