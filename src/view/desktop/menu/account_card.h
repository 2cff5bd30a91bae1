#pragma once

#include <QWidget>

class QLabel;

namespace orvane::view {

/// The account card at the foot of the side menu. It follows the signed-in
/// account (`core::UserServiceLogic`): the user's badge (the first letter of
/// their name) and name while someone is signed in, the guest card
/// otherwise. Emits `clicked` on a click.
class AccountCard : public QWidget {
    Q_OBJECT
public:
    explicit AccountCard(QWidget* parent = nullptr);

    bool showsUser() const { return m_signedIn; }
    QLabel* badge() const { return m_badge; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* statusLabel() const { return m_status; }

signals:
    /// Emitted when the card is clicked.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showAccount();

    QLabel* m_badge;
    QLabel* m_name;
    QLabel* m_status;
    bool m_signedIn = false;
};

} // namespace orvane::view
