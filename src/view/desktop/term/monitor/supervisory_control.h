#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace orvane::core {
class SessionMonitor;
class TermModel;
}

namespace orvane::view {

/// The status bar under the terminal for one session. Left, the session's
/// action entries that have a registered action (`StatusBarEntries`), in
/// their fixed order; right, the live figures of the session's monitor —
/// CPU and memory (opening the monitor view), the root file system's use
/// (opening the SFTP browser) and the network rates of the chosen interface
/// (a click chooses it).
class SupervisoryControl : public QWidget {
    Q_OBJECT
public:
    explicit SupervisoryControl(core::TermModel* session, QWidget* parent = nullptr);

    QString cpuText() const;
    QString memoryText() const;
    QString diskText() const;
    QString uploadText() const;
    QString downloadText() const;
    /// The entries shown, left to right, by label.
    QStringList entryLabels() const;

    /// Opens the "选择网卡" dialog (what a click on the rates does).
    void chooseInterface();
    /// True while the entries show their icons only: the bar is too narrow
    /// for their labels beside the figures (the labels stay in the tooltips).
    bool compact() const { return m_compact; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitEntries();

    QPointer<core::TermModel> m_session;
    core::SessionMonitor* m_monitor;
    QStringList m_entryLabels;
    QList<QLabel*> m_entryTexts;
    bool m_compact = false;
    int m_compactMinimum = 0;
    QLabel* m_cpu = nullptr;
    QLabel* m_memory = nullptr;
    QLabel* m_disk = nullptr;
    QLabel* m_up = nullptr;
    QLabel* m_down = nullptr;
};

} // namespace orvane::view
