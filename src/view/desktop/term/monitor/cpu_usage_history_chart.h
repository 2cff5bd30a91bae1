#pragma once

#include "core/session/monitor/cpu_group.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

class QChart;
class QChartView;
class QValueAxis;

namespace orvane::view {

/// The CPU usage chart of the monitor view: one line per series ("avg"
/// first, then the cores), its area filled faintly, time across and 0 to
/// 100 % up, no axis labels. Hovering shows every series' value at that
/// time. With no point at all it says "暂无CPU使用数据".
class CpuUsageHistoryChart : public QWidget {
    Q_OBJECT
public:
    explicit CpuUsageHistoryChart(QWidget* parent = nullptr);

    void setHistory(const core::CpuHistory& history);
    const core::CpuHistory& history() const { return m_history; }
    /// The time span the x axis shows, in seconds since 1970.
    std::pair<qint64, qint64> timeSpan() const;
    /// The line colour of series `key`.
    static QColor lineColor(const QString& key);
    /// The tooltip text for the points nearest to `timestamp`.
    QString tooltipAt(qint64 timestamp) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    core::CpuHistory m_history;
    QStackedLayout* m_stack;
    QLabel* m_empty;
    QChart* m_chart;
    QChartView* m_view;
    QValueAxis* m_x;
    QValueAxis* m_y;
};

} // namespace orvane::view
