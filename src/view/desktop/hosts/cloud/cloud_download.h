#pragma once

#include "api/backup.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace orvane::view {

/// The backup list ("从云端恢复"): one card per backup on the server with its
/// time and counts, its download (restore) and delete buttons, and the reset
/// of the local sync password. Opened from the hosts page's "云端下载".
class CloudDownload : public QWidget {
    Q_OBJECT
public:
    explicit CloudDownload(QWidget* parent = nullptr);

    /// Opens the list in a dialog over the window.
    static void show();

    /// Loads the list again (GET /synV2).
    void reload();
    const QList<api::Backup>& backups() const { return m_backups; }
    /// What the list says while it loads, is empty or failed; hidden over cards.
    QLabel* status() const { return m_status; }

private:
    void showBackups();
    QWidget* card(const api::Backup& backup);
    void restore(const QString& id);
    void confirmDelete(const QString& id);

    QList<api::Backup> m_backups;
    QVBoxLayout* m_cards;
    QLabel* m_status;
    QLabel* m_progress;
    QScrollArea* m_scroll;
};

} // namespace orvane::view
