#pragma once

#include "core/session/monitor/top_processes.h"

#include <QDialog>
#include <QPointer>

class QProgressDialog;

namespace orvane::core {
class SessionMonitor;
}

namespace orvane::view {

/// The details of one process in a sheet at the bottom of the window: its
/// figures, its command line and executable (each copied with a click), a
/// copy-all action, and "终止进程", which asks first and then kills the
/// process — the very process shown: a PID that belongs to another process
/// by then is refused by the host.
class ProcessDetailsSheet : public QDialog {
    Q_OBJECT
public:
    /// Opens the sheet over `window`; it deletes itself when closed.
    static ProcessDetailsSheet* open(core::SessionMonitor* monitor, const core::TopProcess& process, QWidget* window);

    const core::TopProcess& process() const { return m_process; }
    /// The text "复制全部信息" puts on the clipboard.
    QString allInfoText() const;
    /// Asks "确认终止进程" and kills on "强制停止".
    void confirmKillProcess();
    /// Kills without asking (what "强制停止" does): a modal progress
    /// indicator while it runs, then a snackbar saying how it went; the
    /// sheet closes when the process was killed.
    void killProcess();

signals:
    /// Emitted when a kill has finished, with its outcome.
    void killFinished(bool killed, const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ProcessDetailsSheet(core::SessionMonitor* monitor, const core::TopProcess& process, QWidget* window);
    QWidget* chip(const QString& label, const QString& value, const QColor& accent);
    QWidget* detailCard(const QString& label, const QString& value);
    void place();

    QPointer<core::SessionMonitor> m_monitor;
    core::TopProcess m_process;
    QPointer<QProgressDialog> m_progress;
};

/// Puts `text` on the clipboard and says so in a snackbar over `host` (the
/// main window when null).
void copyToClipboard(const QString& text, QWidget* host = nullptr);

} // namespace orvane::view
