#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvane::view {

class AccountCard;
class MenuEntryButton;
class NoticeCard;

/// The side menu: logo and name, a search field, the menu entries, the
/// notice card and the account card.
class MenuPage : public QWidget {
    Q_OBJECT
public:
    /// One menu entry: key, label (its untranslated text, shown translated), icon, route.
    struct Entry {
        QString key;
        QString label;
        QString icon;
        QString route;
        bool beta = false;
    };
    static const QList<Entry>& entries();

    explicit MenuPage(QWidget* parent = nullptr);

    /// Hook for the "AI助手" entry (the assistant panel of the main window).
    std::function<void()> onToggleAssistant;
    /// Hook for the account card of a signed-in user (the account dialog).
    std::function<void()> onAccount;

    NoticeCard* noticeCard() const { return m_notice; }
    AccountCard* accountCard() const { return m_account; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void activate(const Entry& entry);

    QList<MenuEntryButton*> m_buttons;
    QLabel* m_logo = nullptr;
    QLineEdit* m_search = nullptr;
    AccountCard* m_account = nullptr;
    NoticeCard* m_notice = nullptr;
};

/// One entry of the side menu: icon, label, selected and hover looks.
class MenuEntryButton : public QWidget {
    Q_OBJECT
public:
    MenuEntryButton(const MenuPage::Entry& entry, QWidget* parent);
    const MenuPage::Entry& entry() const { return m_entry; }
    bool selected() const;

signals:
    /// Emitted when the entry is clicked or activated with the keyboard.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MenuPage::Entry m_entry;
};

} // namespace orvane::view
