#include "view/desktop/term/monitor/monitor_paint.h"
#include "view/desktop/term/monitor/process_monitor_table.h"

#include "core/session/monitor/session_monitor.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/theme/monitor_colors.h"
#include "view/desktop/term/monitor/process_details_sheet.h"
#include "view/desktop/term/monitor/process_table_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

using monitor_paint::scaledLightness;
using monitor_paint::withAlpha;

namespace {

// Rows in alternating shades with a hover colour; the state column as a
// small rounded badge in the state's colour.
class ProcessRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppTheme theme = CustomAppTheme::current();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, withAlpha(theme.primary, 0.1));
        else if (index.row() % 2 == 0)
            painter->fillRect(option.rect, withAlpha(theme.onSurface, theme.dark ? 0.04 : 0.03));
        const QString text = index.data(Qt::DisplayRole).toString();
        QFont font = option.font;
        font.setPixelSize(12);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        if (index.column() == ProcessTableModel::State) {
            const QString state = index.data(Qt::ToolTipRole).toString();
            const int width = metrics.horizontalAdvance(text) + 12;
            const QRect badge(option.rect.center().x() - width / 2, option.rect.center().y() - 9, width, 18);
            painter->setPen(Qt::NoPen);
            painter->setBrush(MonitorColors::state(state));
            painter->drawRoundedRect(badge, 9, 9);
            painter->setPen(AppColors::color(AppColors::onAccent));
            painter->drawText(badge, Qt::AlignCenter, text);
        } else {
            const QVariant foreground = index.data(Qt::ForegroundRole);
            painter->setPen(foreground.isValid() ? foreground.value<QColor>() : theme.onSurface);
            const QRect area = option.rect.adjusted(3, 0, -3, 0);
            const int alignment = index.data(Qt::TextAlignmentRole).toInt();
            painter->drawText(area, alignment, metrics.elidedText(text, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }
};

} // namespace

// `monitor` must not be null, as the constructor connects to it. Later calls test `m_monitor`, a
// QPointer that turns null when the monitor is destroyed.
ProcessMonitorTable::ProcessMonitorTable(core::SessionMonitor* monitor, QWidget* parent)
    : QWidget(parent), m_monitor(monitor), m_model(new ProcessTableModel(this)), m_table(new QTableView(this)),
      m_empty(new QLabel(QCoreApplication::translate("ProcessMonitorTable", "暂无进程数据"), this)), m_stack(new QStackedWidget(this))
{
    // The style sheet below selects by this name, so the rounded background applies to this widget
    // and not to its children.
    setObjectName(QStringLiteral("ProcessMonitorTable"));
    const AppTheme theme = CustomAppTheme::current();
    // A QWidget subclass draws a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ProcessMonitorTable { background: %1; border-radius: 16px; }")
                      .arg(withAlpha(theme.onSurface, theme.dark ? 0.05 : 0.03).name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 12, 10, 10);
    auto* title = new QLabel(QCoreApplication::translate("ProcessMonitorTable", "系统进程监控"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_table->setModel(m_model);
    m_table->setItemDelegate(new ProcessRowDelegate(m_table));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_table->setCursor(Qt::PointingHandCursor);
    m_table->setFocusPolicy(Qt::StrongFocus);
    m_table->verticalHeader()->hide();
    // `refresh()` multiplies the row count by this same 30 to get the table's height, so the two
    // must change together.
    m_table->verticalHeader()->setDefaultSectionSize(30);
    // The table is always given the height of all its rows, so it has nothing to scroll itself; a
    // long list has to be scrolled by whatever contains this widget.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: transparent; } QHeaderView::section { background: %1; "
                                          "border: none; padding: 6px 0px; font-weight: bold; font-size: 12px; }")
                               .arg(withAlpha(theme.onSurface, theme.dark ? 0.10 : 0.07).name(QColor::HexArgb)));
    QHeaderView* header = m_table->horizontalHeader();
    // Fixed sections leave the widths to `layoutColumns()` alone; the user cannot drag them.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    // The filter sits on the viewport because its width, not the outer frame's, is what the
    // columns have to fill.
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) { showProcessDetails(index.row()); });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) { showProcessDetails(index.row()); });

    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_table);
    layout->addWidget(m_stack);

    connect(&monitor->topProcesses, &platform::ObservableBase::changed, this, &ProcessMonitorTable::refresh);
    // Shows the reading the monitor already holds, as the signal fires only on the next change.
    refresh();
}

void ProcessMonitorTable::refresh()
{
    if (!m_monitor)
        return;
    m_model->setProcesses(m_monitor->topProcesses.value());
    const int rows = m_model->rowCount();
    layoutColumns();
    // With 10 rows the table is the header's height plus 300 plus 2 pixels.
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + rows * 30 + 2);
    // The cast gives both branches of the conditional one type, as a QLabel and a QTableView
    // pointer do not convert to each other.
    m_stack->setCurrentWidget(rows == 0 ? static_cast<QWidget*>(m_empty) : m_table);
    // The stack is sized to the page in view, or an empty list would keep the height of the table.
    // The 80 equals the label's minimum height.
    m_stack->setFixedHeight(rows == 0 ? 80 : m_table->height());
}

void ProcessMonitorTable::layoutColumns()
{
    // Figures get the width their longest text needs; the name and the user
    // share what is left, 2 : 1, so a narrow panel still shows whole PIDs.
    QFont font = m_table->font();
    // Measures with the 12-pixel size the delegate paints with; another size here would cut the
    // figures or waste width.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const int pad = 10;
    const int pid = metrics.horizontalAdvance(QStringLiteral("8888888")) + pad;
    const int state = metrics.horizontalAdvance(QCoreApplication::translate("ProcessMonitorTable", "状态")) + pad;
    const int cpu = metrics.horizontalAdvance(QStringLiteral("100.0%")) + pad;
    const int memory = metrics.horizontalAdvance(QStringLiteral("9999.9M")) + pad;
    // A 400-pixel viewport whose four figure columns take 200 leaves 198, split into 132 for the
    // name and 66 for the user. The floor of 60 keeps both columns visible, at 40 and 20, when the
    // panel is too narrow, even though the row is then wider than the view.
    const int rest = qMax(60, m_table->viewport()->width() - pid - state - cpu - memory - 2);
    m_table->setColumnWidth(ProcessTableModel::Name, rest * 2 / 3);
    m_table->setColumnWidth(ProcessTableModel::Pid, pid);
    m_table->setColumnWidth(ProcessTableModel::State, state);
    m_table->setColumnWidth(ProcessTableModel::Cpu, cpu);
    m_table->setColumnWidth(ProcessTableModel::Memory, memory);
    // Taking the remainder instead of `rest / 3` loses no pixel to integer division: 100 splits
    // into 66 and 34.
    m_table->setColumnWidth(ProcessTableModel::User, rest - rest * 2 / 3);
}

bool ProcessMonitorTable::eventFilter(QObject* watched, QEvent* event)
{
    // The columns follow the table's own width (a scroll bar appearing
    // beside the view narrows it after this widget was laid out).
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        layoutColumns();
    // The resize is only observed, not consumed, so the table still handles it.
    return QWidget::eventFilter(watched, event);
}

void ProcessMonitorTable::showProcessDetails(int row)
{
    // The row is checked here because the model's `process()` reads the list without a check of
    // its own, and this method is public.
    if (!m_monitor || row < 0 || row >= m_model->rowCount())
        return;
    // The sheet is given the top-level window, not this table.
    ProcessDetailsSheet::open(m_monitor, m_model->process(row), window());
}

} // namespace orvane::view
