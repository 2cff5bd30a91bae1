#pragma once

#include <QDateTime>
#include <QWidget>

class QLabel;
class QPushButton;

namespace orvane::view {

/// The account dialog the menu's user button opens for a signed-in user:
/// the logo, the name and e-mail, the account rows, and "退出登录".
class UserInfo : public QWidget {
    Q_OBJECT
public:
    explicit UserInfo(QWidget* parent = nullptr);

    /// Opens the dialog (refreshing the account first).
    static void show();

    /// "abcd****wxyz" for an id of 8 or more characters, else "--".
    static QString maskedId(const QString& id);
    /// Whole days from `createAt` to `now`; 0 when it is empty or not a date.
    static qint64 daysTogether(const QString& createAt, const QDateTime& now = QDateTime::currentDateTime());

    QPushButton* signOutButton() const { return m_signOut; }

signals:
    void signedOut();

private:
    void refresh();

    QLabel* m_name;
    QLabel* m_email;
    QLabel* m_id;
    QLabel* m_created;
    QLabel* m_days;
    QPushButton* m_signOut;
};

} // namespace orvane::view
