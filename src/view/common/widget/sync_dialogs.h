#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace orvane::core {
struct SyncResult;
}

namespace orvane::view {

/// The sync password's dialogs: the notice before the first sync and the
/// entry of a new password (neither closes by a click outside), and the
/// reset of the stored one.
class SyncPasswordDialogs {
public:
    /// Shows the notice, then the entry; `answer` gets the password, or ""
    /// after a warning toast when an entry was empty (also on "取消") or the
    /// two differ.
    static void ask(std::function<void(const QString& password)> answer);
    /// Asks before the stored sync password is cleared, and clears it.
    static void confirmReset();
    /// Tells the user how a backup (`restoring` false) or a restore ended:
    /// toasts, and for a restore the bottom snackbar.
    static void showOutcome(const core::SyncResult& result, bool restoring);
};

/// The entry of a new sync password: two hidden fields with eye buttons.
class SyncPasswordEntry : public QWidget {
    Q_OBJECT
public:
    explicit SyncPasswordEntry(QWidget* parent = nullptr);
    QLineEdit* first() const { return m_first; }
    QLineEdit* second() const { return m_second; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void answered(const QString& first, const QString& second);

private:
    QLineEdit* m_first;
    QLineEdit* m_second;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orvane::view
