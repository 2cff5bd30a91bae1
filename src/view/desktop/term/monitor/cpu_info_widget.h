#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace orvane::core {
class SessionMonitor;
class TermModel;
}

namespace orvane::view {

class CpuUsageHistoryChart;
class MonitorBar;
class ProcessMonitorTable;
class StorageInfoCard;

/// The monitor view of the side panel for one session: user and address,
/// uptime and latency, the CPU chart, the CPU and memory bars (a click
/// shows their details), the disk card and the process table. It shows the
/// session's monitor figures and redraws when they change.
class CpuInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit CpuInfoWidget(core::TermModel* session, QWidget* parent = nullptr);

    bool showCpuDetails() const { return m_showCpuDetails; }
    bool showMemoryDetails() const { return m_showMemoryDetails; }
    void setShowCpuDetails(bool show);
    void setShowMemoryDetails(bool show);

    QString cpuBarLabel() const;
    double cpuBarFill() const;
    QString memoryBarLabel() const;
    double memoryBarFill() const;
    QString latencyText() const;
    CpuUsageHistoryChart* chart() const { return m_chart; }
    StorageInfoCard* storageCard() const { return m_storage; }
    ProcessMonitorTable* processTable() const { return m_processes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QWidget* headerRow(const QString& left, const QString& right);
    QWidget* valueRow(QLabel*& left, QLabel*& right);
    QWidget* detailsGrid(const QList<QPair<QString, QLabel**>>& pairs);

    QPointer<core::TermModel> m_session;
    core::SessionMonitor* m_monitor;
    bool m_showCpuDetails = false;
    bool m_showMemoryDetails = false;
    QLabel* m_user = nullptr;
    QLabel* m_ip = nullptr;
    QLabel* m_runTime = nullptr;
    QLabel* m_latency = nullptr;
    QLabel* m_noChart = nullptr;
    CpuUsageHistoryChart* m_chart = nullptr;
    MonitorBar* m_cpuBar = nullptr;
    MonitorBar* m_memoryBar = nullptr;
    QWidget* m_cpuDetails = nullptr;
    QWidget* m_memoryDetails = nullptr;
    QLabel* m_kernel = nullptr;
    QLabel* m_userShare = nullptr;
    QLabel* m_idle = nullptr;
    QLabel* m_usage = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_used = nullptr;
    QLabel* m_cache = nullptr;
    QLabel* m_free = nullptr;
    QLabel* m_swapTotal = nullptr;
    QLabel* m_swapUsed = nullptr;
    StorageInfoCard* m_storage = nullptr;
    ProcessMonitorTable* m_processes = nullptr;
};

} // namespace orvane::view
