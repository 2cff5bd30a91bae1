/*
 * Lays out the main window's content: the side menu in a holder of animated width, and a stack
 * with the current page. It follows `IndexLogic`, whose route signal swaps pages and whose menu
 * width starts the animation. Pages not marked as kept belong to one visit and are deleted once
 * replaced.
 */
#include "view/desktop/index/index_page.h"

#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_page.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QStackedWidget>

namespace orvane::view {

IndexPage::IndexPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuHolder = new QWidget(this);
    auto* holderLayout = new QHBoxLayout(m_menuHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_menu = new MenuPage(m_menuHolder);
    // The menu keeps its full width while the holder narrows, so it is cut off rather than
    // squeezed.
    m_menu->setMinimumWidth(int(IndexLogic::expandedMenuWidth));
    holderLayout->addWidget(m_menu);
    layout->addWidget(m_menuHolder);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    IndexLogic& logic = IndexLogic::instance();
    m_menuHolder->setFixedWidth(int(logic.state.menuWidth.value()));
    m_menuHolder->setVisible(logic.state.menuWidth.value() > 0);
    m_menuAnimation = new QPropertyAnimation(m_menuHolder, "maximumWidth", this);
    m_menuAnimation->setDuration(300);
    m_menuAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    // Pins the holder to the final width, taken from the state, and hides it at 0.
    connect(m_menuAnimation, &QPropertyAnimation::finished, this, [this] {
        const int target = int(IndexLogic::instance().state.menuWidth.value());
        m_menuHolder->setFixedWidth(target);
        m_menuHolder->setVisible(target > 0);
    });
    connect(&logic.state.menuWidth, &platform::ObservableBase::changed, this, &IndexPage::animateMenu);
    connect(&logic, &IndexLogic::navigated, this, &IndexPage::show);
    // The first page is shown directly, since no signal comes for the route already set.
    show(logic.resolve(logic.state.currentRoute.value()));
}

QWidget* IndexPage::currentPage() const
{
    return m_pages->currentWidget();
}

void IndexPage::show(const QString& name)
{
    QWidget* page = IndexLogic::instance().pageFor(name);
    QWidget* previous = m_pages->currentWidget();
    if (!page || page == previous)
        return;
    // A kept page is still in the stack from its earlier visit.
    if (m_pages->indexOf(page) < 0)
        m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    // Pages are rebuilt on every visit, except the ones kept alive.
    if (previous && previous->property("orvaneKeptPage").toBool() == false) {
        m_pages->removeWidget(previous);
        // Deferred, because the navigation may have started in a handler of this very page.
        previous->deleteLater();
    }
}

void IndexPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuildCurrentPage();
}

// Builds the page anew so that its texts appear in the new language. Kept pages are left alone, as
// a rebuild would lose their state.
void IndexPage::rebuildCurrentPage()
{
    QWidget* previous = m_pages->currentWidget();
    if (!previous || previous->property("orvaneKeptPage").toBool())
        return;
    IndexLogic& logic = IndexLogic::instance();
    QWidget* page = logic.pageFor(logic.resolve(logic.state.currentRoute.value()));
    if (!page)
        return;
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    m_pages->removeWidget(previous);
    previous->deleteLater();
}

void IndexPage::animateMenu()
{
    const int target = int(IndexLogic::instance().state.menuWidth.value());
    m_menuHolder->setVisible(true);
    // The pinned minimum would otherwise stop the holder from shrinking as its maximum falls.
    m_menuHolder->setMinimumWidth(0);
    m_menuAnimation->stop();
    // Starts from the present width: a menu reversed at 140 pixels runs on from 140 without a
    // jump.
    m_menuAnimation->setStartValue(m_menuHolder->width());
    m_menuAnimation->setEndValue(target);
    m_menuAnimation->start();
}

} // namespace orvane::view
