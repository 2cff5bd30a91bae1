#include "view/desktop/term/monitor/monitor_paint.h"
#include "view/desktop/term/monitor/cpu_usage_history_chart.h"

#include "view/common/theme/custom_app_theme.h"
#include "view/common/theme/monitor_colors.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QEasingCurve>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QToolTip>
#include <QValueAxis>
#include <QCoreApplication>

namespace orvane::view {

using monitor_paint::scaledLightness;
using monitor_paint::withAlpha;

namespace {

QString seriesLabel(const QString& key)
{
    return key == QLatin1String("avg") ? QCoreApplication::translate("CpuUsageHistoryChart", "平均占用") : key;
}

} // namespace

CpuUsageHistoryChart::CpuUsageHistoryChart(QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_empty(new QLabel(QCoreApplication::translate("CpuUsageHistoryChart", "暂无CPU使用数据"), this)),
      m_chart(new QChart), m_view(new QChartView(m_chart, this)), m_x(new QValueAxis(m_chart)), m_y(new QValueAxis(m_chart))
{
    m_empty->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_view);
    const AppTheme theme = CustomAppTheme::current();
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_chart->setBackgroundRoundness(12);
    m_chart->setBackgroundBrush(withAlpha(theme.onSurface, theme.dark ? 0.04 : 0.03));
    m_chart->setBackgroundPen(Qt::NoPen);
    m_chart->setMargins(QMargins(12, 12, 12, 12));
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::SeriesAnimations);
    m_chart->setAnimationDuration(150);
    m_chart->setAnimationEasingCurve(QEasingCurve::Linear);
    const QColor grid = withAlpha(theme.onSurface, 0.15);
    for (QValueAxis* axis : {m_x, m_y}) {
        axis->setLabelsVisible(false);
        axis->setTitleVisible(false);
        axis->setLineVisible(false);
        axis->setGridLineColor(grid);
        QPen pen(grid);
        pen.setWidthF(0.6);
        axis->setGridLinePen(pen);
        axis->setMinorGridLineVisible(false);
    }
    // A little room above 100 %, so a busy host's line is not drawn on the
    // plot's edge, where it looked like an empty frame.
    m_y->setRange(0, 105);
    m_chart->addAxis(m_x, Qt::AlignBottom);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    rebuild();
}

QColor CpuUsageHistoryChart::lineColor(const QString& key)
{
    const AppTheme theme = CustomAppTheme::current();
    if (key == QLatin1String("avg"))
        return withAlpha(theme.primary, 0.8);
    if (key == QLatin1String("cpu0"))
        return withAlpha(theme.secondary, 0.8);
    return MonitorColors::series(key);
}

void CpuUsageHistoryChart::setHistory(const core::CpuHistory& history)
{
    // Equal data stops here, so a repeated refresh neither touches the series nor restarts the
    // animation.
    if (history == m_history)
        return;
    m_history = history;
    rebuild();
}

std::pair<qint64, qint64> CpuUsageHistoryChart::timeSpan() const
{
    // The limits start crossed, so low stays above high exactly when no series has a point; the
    // axis then gets the range 0 to 1. A lone reading at 100 gives 99 to 100.
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    for (const core::CpuSeries& series : m_history) {
        for (const core::CpuUsagePoint& point : series.points) {
            low = std::min(low, point.timestamp);
            high = std::max(high, point.timestamp);
        }
    }
    if (low > high)
        return {0, 1};
    // One reading (or all at one second) still spans a second, never zero.
    if (low == high)
        return {low - 1, high};
    return {low, high};
}

void CpuUsageHistoryChart::rebuild()
{
    bool anyPoint = false;
    for (const core::CpuSeries& series : m_history)
        anyPoint = anyPoint || !series.points.isEmpty();
    m_stack->setCurrentWidget(anyPoint ? static_cast<QWidget*>(m_view) : m_empty);
    // Series are reused while the keys stay the same, so lines move rather than flash.
    const QList<QAbstractSeries*> existing = m_chart->series();
    bool sameKeys = existing.size() == m_history.size();
    for (int i = 0; sameKeys && i < existing.size(); ++i)
        sameKeys = existing[i]->name() == m_history[i].key;
    if (!sameKeys) {
        m_chart->removeAllSeries();
        for (const core::CpuSeries& series : m_history) {
            auto* upper = new QLineSeries(m_chart);
            auto* area = new QAreaSeries(upper);
            area->setName(series.key);
            const QColor color = lineColor(series.key);
            QPen pen(color);
            pen.setWidthF(2);
            area->setPen(pen);
            // The average's area is filled so its level reads at a glance;
            // the cores' areas stay faint, as they overlap.
            const double fill = series.key == QLatin1String("avg") ? 0.3 : 0.06;
            area->setBrush(withAlpha(color, fill * color.alphaF()));
            m_chart->addSeries(area);
            area->attachAxis(m_x);
            area->attachAxis(m_y);
        }
    }
    const QList<QAbstractSeries*> all = m_chart->series();
    for (int i = 0; i < all.size() && i < m_history.size(); ++i) {
        auto* area = static_cast<QAreaSeries*>(all[i]);
        QList<QPointF> points;
        for (const core::CpuUsagePoint& point : m_history[i].points)
            points.append(QPointF(double(point.timestamp), point.usage));
        area->upperSeries()->replace(points);
        // A single reading draws no line: shown as a point until the next one.
        area->setPointsVisible(points.size() == 1);
    }
    const auto [low, high] = timeSpan();
    m_x->setRange(double(low), double(high));
}

QString CpuUsageHistoryChart::tooltipAt(qint64 timestamp) const
{
    QStringList lines;
    for (const core::CpuSeries& series : m_history) {
        const core::CpuUsagePoint* nearest = nullptr;
        for (const core::CpuUsagePoint& point : series.points) {
            // The strict comparison keeps the earlier entry on a tie: with points at 10 and 12, a
            // timestamp of 11 picks 10. Each series is searched on its own, so the times within
            // one tooltip can differ.
            if (!nearest || std::abs(point.timestamp - timestamp) < std::abs(nearest->timestamp - timestamp))
                nearest = &point;
        }
        if (!nearest)
            continue;
        const QString label = seriesLabel(series.key);
        lines << QStringLiteral("<b style='color:%1; font-size:12pt'>%2: %3% (%4)</b>")
                     .arg(MonitorColors::series(label).name(), label.toHtmlEscaped())
                     .arg(nearest->usage, 0, 'f', 1)
                     .arg(QDateTime::fromSecsSinceEpoch(nearest->timestamp).toString(QStringLiteral("HH:mm:ss")));
    }
    return lines.join(QStringLiteral("<br>"));
}

bool CpuUsageHistoryChart::eventFilter(QObject* watched, QEvent* event)
{
    // Without a series argument mapToValue works from the chart's first series, so an empty
    // history is left out.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseMove && !m_history.isEmpty()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF value = m_chart->mapToValue(m_view->mapToScene(mouse->position().toPoint()));
        const QString text = tooltipAt(qint64(std::llround(value.x())));
        if (!text.isEmpty())
            QToolTip::showText(mouse->globalPosition().toPoint(), text, m_view);
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Leave)
        QToolTip::hideText();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
