#pragma once

#include <QWidget>

class QStackedWidget;
class QPropertyAnimation;

namespace orvane::view {

class MenuPage;

/// The side menu beside the page area. The menu's width follows
/// `IndexState.menuWidth` with a 300 ms animation; the page area shows the
/// page `IndexLogic.navigate` asks for, without transition. When the
/// interface language changes, the page shown is built again in it (pages
/// kept alive retranslate themselves).
class IndexPage : public QWidget {
    Q_OBJECT
public:
    explicit IndexPage(QWidget* parent = nullptr);
    MenuPage* menu() const { return m_menu; }
    QWidget* currentPage() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void show(const QString& name);
    void rebuildCurrentPage();
    void animateMenu();

    QWidget* m_menuHolder = nullptr;
    MenuPage* m_menu = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPropertyAnimation* m_menuAnimation = nullptr;
};

} // namespace orvane::view
