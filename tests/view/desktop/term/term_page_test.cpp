/*
 * Drives the terminal page and its tab strips through the shared session state and checks what the
 * widgets then show. Tests create, split and close sessions through TermLogic or set its
 * observable widths, and the page follows that state with its panes, dividers, panel and status
 * bar. TermPageTest puts a new page into a visible window for each test, while the plain tests
 * build just the strip they need and clear the registry themselves when they make sessions. Panel
 * width and some scrolling are animated, so checks of a settled value wait, whereas drags take
 * effect at once.
 */
#include "platform/registry/registry.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/term_divider.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_page.h"
#include "view/desktop/term/term_page_slots.h"
#include "view/desktop/term/term_tab/term_tab.h"
#include "core/session/term_model.h"
#include "view/desktop/term/widget/term_widget.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvane;
using view::TermLogic;
using view::TermPage;

namespace {

// Makes a host from its id, with the name "host " plus the id, which the tab titles are checked
// against. Port 1 on the loopback address is expected to have no listener, so sessions fail to
// connect without leaving the machine.
core::HostModel host(const QString& id)
{
    core::HostModel h;
    h.id = id;
    h.name = QStringLiteral("host ") + id;
    h.ipAddress = QStringLiteral("127.0.0.1");
    h.port = 1;
    h.username = QStringLiteral("u");
    return h;
}

// Starts each test with a cleared registry, an empty status bar slot and a page 1400 pixels wide.
// The drag arithmetic in the tests depends on that width.
class TermPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the page is built, so the page and the test work with the same new state
        // and no sessions are left from an earlier test.
        platform::Registry::instance().clearForTesting();
        view::TermPageSlots::setStatusBar({});
        window.resize(1400, 900);
        page = new TermPage(&window);
        page->setGeometry(window.rect());
        window.show();
    }
    void TearDown() override
    {
        // The window is the page's parent but lives until the fixture is destroyed. Deleting the
        // page here keeps it from outliving the slots and the registry that are reset next.
        delete page;
        view::TermPageSlots::setStatusBar({});
        view::TermPageSlots::setPanelView(view::PanelView::Monitor, {});
        platform::Registry::instance().clearForTesting();
    }
    TermLogic& logic() { return TermLogic::instance(); }
    /// Presses the divider, moves it by each step and releases it.
    static void drag(QWidget* divider, const QList<int>& steps)
    {
        // The position is local to the divider and adds up over the steps, so {2000, 2000} moves
        // to 2000 and then to 4000 right of the middle.
        QPoint at(divider->width() / 2, divider->height() / 2);
        QTest::mousePress(divider, Qt::LeftButton, {}, at);
        for (int dx : steps) {
            at.rx() += dx;
            // Sent directly and with the left button in the held buttons, so each step is handled
            // as part of the drag before the next one is made.
            QMouseEvent move(QEvent::MouseMove, at, divider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(divider, &move);
        }
        QTest::mouseRelease(divider, Qt::LeftButton, {}, at);
    }

    QWidget window;
    TermPage* page = nullptr;
};

} // namespace

TEST_F(TermPageTest, EmptyPanesShowQuickConnectAndTheSplitPaneOnlyWhileItHasSessions)
{
    // paneContent() gives 0 for the terminal, 1 for the placeholder shown during a drag and 2 for
    // quick connect.
    EXPECT_EQ(page->paneContent(0), 2);
    EXPECT_FALSE(page->splitDivider()->isVisible());
    auto* a = logic().createTerm(host(QStringLiteral("a")), core::Pane::Main);
    EXPECT_EQ(page->paneContent(0), 0);
    // Splitting adds a session of its own to the split pane and leaves "a" in the main one. That
    // is why closing "a" below empties the main pane alone, and why the split session is closed by
    // its own key.
    logic().splitTerm(a->key());
    EXPECT_TRUE(page->splitDivider()->isVisible());
    EXPECT_EQ(page->splitDivider()->width(), 10);
    EXPECT_EQ(page->paneContent(1), 0);
    // Closing the last main tab leaves the split pane and shows quick connect in the main pane.
    logic().sessions().close(a->key());
    EXPECT_EQ(page->paneContent(0), 2);
    EXPECT_EQ(page->paneContent(1), 0);
    EXPECT_TRUE(page->splitDivider()->isVisible());
    logic().sessions().close(logic().sessions().state.splitTerms.at(0));
    EXPECT_FALSE(page->splitDivider()->isVisible());
}

TEST_F(TermPageTest, TheSplitDividerMovesTheRatioByHalfTheDragOverTheWindowWidthWithinLimits)
{
    auto* a = logic().createTerm(host(QStringLiteral("a")), core::Pane::Main);
    logic().splitTerm(a->key());
    // Closes the panel and waits for its animation to end. Otherwise the main pane would still be
    // changing width when mainBefore is taken, and the comparison after the drag would prove
    // nothing.
    logic().state.panelWidth.set(0);
    QTest::qWait(TermPage::panelAnimationMs + 50);
    const int mainBefore = page->terminal(0)->parentWidget()->parentWidget()->width();
    drag(page->splitDivider(), {140}); // 140 / 1400 × 0.5 = +0.05
    EXPECT_NEAR(page->splitRatio(), 0.55, 1e-9);
    EXPECT_GT(page->terminal(0)->parentWidget()->parentWidget()->width(), mainBefore);
    // One step of 2000 is already worth 2000 / 1400 × 0.5 = 0.71, past either limit, so the ratio
    // has to stop exactly at the limit and stay there on the second step.
    drag(page->splitDivider(), {2000, 2000});
    EXPECT_DOUBLE_EQ(page->splitRatio(), TermPage::maxSplitRatio);
    drag(page->splitDivider(), {-3000, -3000});
    EXPECT_DOUBLE_EQ(page->splitRatio(), TermPage::minSplitRatio);
}

TEST_F(TermPageTest, ThePanelDividerResizesWithinLimitsShowingThePlaceholderWhileDragging)
{
    logic().createTerm(host(QStringLiteral("a")), core::Pane::Main);
    logic().state.panelWidth.set(350);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->shownPanelWidth() == 350; }, 3000));
    ASSERT_TRUE(page->panelDivider()->isVisible());
    // Records each change of the two flags, so the test sees that a drag switches them on once and
    // off once, not just that they end up off.
    QList<bool> dragging, placeholder;
    QObject::connect(&logic().state.panelDragging, &platform::ObservableBase::changed, page,
                     [&] { dragging << logic().state.panelDragging.value(); });
    QObject::connect(&logic().state.terminalPlaceholder, &platform::ObservableBase::changed, page,
                     [&] { placeholder << logic().state.terminalPlaceholder.value(); });
    QWidget* divider = page->panelDivider();
    QPoint at(divider->width() / 2, divider->height() / 2);
    QTest::mousePress(divider, Qt::LeftButton, {}, at);
    EXPECT_TRUE(logic().state.panelDragging.value());
    EXPECT_FALSE(logic().state.terminalPlaceholder.value()); // set once the drag starts
    // The panel follows the pointer one to one, unlike the split divider: 350 + 50 = 400. The last
    // width is kept in step with it.
    at.rx() -= 50;                                           // leftwards widens the panel
    QMouseEvent move(QEvent::MouseMove, at, divider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &move);
    EXPECT_TRUE(logic().state.terminalPlaceholder.value());
    EXPECT_DOUBLE_EQ(logic().state.panelWidth.value(), 400);
    EXPECT_DOUBLE_EQ(logic().state.panelLastWidth.value(), 400);
    EXPECT_EQ(page->paneContent(0), 1); // the terminal shows its placeholder
    EXPECT_TRUE(page->panelPlaceholder()->isVisible());
    EXPECT_EQ(page->panelPlaceholder()->findChildren<QLabel*>().last()->text(), QStringLiteral("监控区"));
    EXPECT_DOUBLE_EQ(page->shownPanelWidth(), 400); // no animation while dragging
    QTest::mouseRelease(divider, Qt::LeftButton, {}, at);
    EXPECT_EQ(dragging, (QList<bool>{true, false}));
    EXPECT_EQ(placeholder, (QList<bool>{true, false}));
    EXPECT_EQ(page->paneContent(0), 0);
    // Kept between 300 and 600.
    drag(divider, {-500});
    EXPECT_DOUBLE_EQ(logic().state.panelWidth.value(), 600);
    drag(page->panelDivider(), {900});
    EXPECT_DOUBLE_EQ(logic().state.panelWidth.value(), 300);
    EXPECT_DOUBLE_EQ(logic().state.panelLastWidth.value(), 300);
}

TEST_F(TermPageTest, ThePanelAnimatesToItsWidthAndShowsTheRegisteredViewOrTheChoiceText)
{
    logic().createTerm(host(QStringLiteral("a")), core::Pane::Main);
    // Waits longer than the animation lasts, so that the closed width is the settled start for the
    // opening checked below.
    logic().state.panelWidth.set(0);
    QTest::qWait(TermPage::panelAnimationMs + 80);
    EXPECT_DOUBLE_EQ(page->shownPanelWidth(), 0);
    // With no view registered the panel's content is a plain label, and the cast tells that apart
    // from a view: it gives null once a registered widget has taken its place.
    auto* label = qobject_cast<QLabel*>(page->panelContent());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("请选择一个视图类型"));
    logic().state.panelWidth.set(350);
    // Read before the event loop runs again, so an animated width cannot have arrived at 350 yet.
    // The wait after it lets the animation finish.
    EXPECT_LT(page->shownPanelWidth(), 350); // animated, not jumped
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->shownPanelWidth() == 350; }, 3000));
    // A registered view for the current session replaces the text.
    core::TermModel* seen = nullptr;
    view::TermPageSlots::setPanelView(view::PanelView::Monitor, [&seen](core::TermModel* session, QWidget* parent) {
        seen = session;
        return new QWidget(parent);
    });
    // Session "b" is created after the view is registered and becomes the current one in the main
    // pane, so the function must have been handed "b".
    logic().createTerm(host(QStringLiteral("b")), core::Pane::Main);
    EXPECT_EQ(seen, logic().sessions().current(core::Pane::Main));
    EXPECT_EQ(qobject_cast<QLabel*>(page->panelContent()), nullptr);
    // With no current main session the panel closes.
    for (const QString& key : logic().sessions().state.terms.items())
        logic().sessions().close(key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->shownPanelWidth() == 0; }, 3000));
}

TEST_F(TermPageTest, TheStatusBarSlotHoldsTheCurrentMainSessionsBar)
{
    // Collects the session of each call, which shows both how often a bar is built and for whom.
    QList<core::TermModel*> built;
    view::TermPageSlots::setStatusBar([&built](core::TermModel* session, QWidget* parent) {
        built << session;
        return new QWidget(parent);
    });
    // The page from SetUp was built with an empty slot. It is replaced so that the slot is filled
    // before the page is constructed, and TearDown deletes the new page through the same pointer.
    delete page;
    page = new TermPage(&window);
    EXPECT_EQ(page->statusBar(), nullptr);
    auto* a = logic().createTerm(host(QStringLiteral("a")), core::Pane::Main);
    auto* b = logic().createTerm(host(QStringLiteral("b")), core::Pane::Main);
    // "b" is current after its creation, and the next session after the last one is the first, so
    // this wraps round to "a". Its bar is built a second time, not kept from before: a, b, a.
    logic().sessions().switchToNext();
    EXPECT_EQ(built, (QList<core::TermModel*>{a, b, a}));
    ASSERT_NE(page->statusBar(), nullptr);
    logic().splitTerm(a->key()); // the split pane's session gets no bar
    EXPECT_EQ(built.size(), 3);
    logic().sessions().close(a->key());
    logic().sessions().close(b->key());
    EXPECT_EQ(page->statusBar(), nullptr);
}

TEST_F(TermPageTest, TabStripsPadForTheWindowEdgeAndScrollWithButtonsAndWheel)
{
    view::TermTab* mainTabs = page->tabs(0);
    view::TermTab* splitTabs = page->tabs(1);
    logic().state.panelWidth.set(0);
    EXPECT_TRUE(mainTabs->reachesRightEdge());
    for (int i = 0; i < 30; ++i)
        logic().createTerm(host(QString::number(i)), core::Pane::Main);
    // Set again now that the sessions exist, then waited for, so the scroll range is measured at
    // the strip's final width.
    logic().state.panelWidth.set(0);
    QTest::qWait(TermPage::panelAnimationMs + 50);
    ASSERT_EQ(mainTabs->tabs().size(), 30);
    // The newest tab is current and scrolled into view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainTabs->scrollOffset() == mainTabs->scrollMaximum(); }, 3000))
        << mainTabs->scrollOffset() << " of " << mainTabs->scrollMaximum();
    EXPECT_GT(mainTabs->scrollMaximum(), 0);
    // setScrollOffset() moves at once, so the state of the buttons can be checked on the next
    // line. scrollBy() glides to its target and needs the wait.
    mainTabs->setScrollOffset(0);
    EXPECT_FALSE(mainTabs->canScrollLeft());
    EXPECT_TRUE(mainTabs->canScrollRight());
    mainTabs->scrollBy(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainTabs->scrollOffset() == 100; }, 3000)) << mainTabs->scrollOffset();
    EXPECT_TRUE(mainTabs->canScrollLeft());
    // A wheel turned up by 60 moves the strip back by 60, from 100 to 40, without animation. A
    // vertical wheel thus scrolls the horizontal strip.
    QWheelEvent wheel(QPointF(50, 20), mainTabs->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, 60), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(mainTabs, &wheel);
    EXPECT_EQ(mainTabs->scrollOffset(), 40);
    // An offset beyond the range is cut to the maximum, which also switches off scrolling to the
    // right.
    mainTabs->setScrollOffset(100000);
    EXPECT_EQ(mainTabs->scrollOffset(), mainTabs->scrollMaximum());
    EXPECT_FALSE(mainTabs->canScrollRight());
    // Choosing the first session brings its tab back.
    logic().sessions().state.currentKey.set(logic().sessions().state.terms.at(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainTabs->scrollOffset() == 0; }, 3000)) << mainTabs->scrollOffset();
    // A split pane or an open panel moves the strip off the window's edge.
    logic().splitTerm(logic().sessions().state.terms.at(0));
    // The strip of whichever pane lies at the right reaches the window's edge: the main one when
    // alone, the split one when there are two, and neither once the panel is open.
    EXPECT_FALSE(mainTabs->reachesRightEdge());
    EXPECT_TRUE(splitTabs->reachesRightEdge());
    logic().state.panelWidth.set(350);
    EXPECT_FALSE(splitTabs->reachesRightEdge());
}

TEST_F(TermPageTest, EveryTabOfAShortRowShowsWhole)
{
    view::TermTab* mainTabs = page->tabs(0);
    logic().createTerm(host(QStringLiteral("a")), core::Pane::Main);
    logic().createTerm(host(QStringLiteral("b")), core::Pane::Main);
    QTest::qWait(TermPage::panelAnimationMs + 50);
    ASSERT_EQ(mainTabs->tabs().size(), 2);
    EXPECT_EQ(mainTabs->scrollMaximum(), 0);
    EXPECT_EQ(mainTabs->scrollOffset(), 0);
    // A tab's geometry is in its parent's coordinates, so it is compared with the parent's own
    // rectangle. A tab cut off at either side would not be contained in it.
    for (QWidget* tab : mainTabs->tabs()) {
        const QRect shown = tab->parentWidget()->rect();
        EXPECT_TRUE(shown.contains(tab->geometry())) << tab->accessibleName().toStdString();
    }
    EXPECT_FALSE(mainTabs->canScrollLeft());
    EXPECT_FALSE(mainTabs->canScrollRight());
}

/// A frameless translucent window like the main one, painting its own opaque background.
class OpaqueTranslucentWindow : public QWidget {
public:
    OpaqueTranslucentWindow()
    {
        // With a translucent background the window has an alpha channel, so a child that erases
        // what lies beneath it shows as pixels with an alpha below 255.
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlag(Qt::FramelessWindowHint);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x28, 0x2C, 0x34)); }
};

// Works without the fixture: the strip sits alone in a window of known colour and is grabbed as an
// image, so the registry is cleared at both ends of the test.
TEST(TermTabPainting, TheStripLeavesNoSeeThroughPixelsAndFadesTabsAtAScrollableEnd)
{
    platform::Registry::instance().clearForTesting();
    OpaqueTranslucentWindow window;
    window.resize(700, 50);
    auto* strip = new view::TermTab(core::Pane::Split, &window);
    strip->setGeometry(window.rect());
    for (int i = 0; i < 12; ++i)
        TermLogic::instance().createTerm(host(QString::number(i)), core::Pane::Split);
    window.show();
    // The wait has to come before the offset is set to 0. A scroll to the newest tab that was
    // still running would move the strip away again, and the fade is expected at the right end,
    // where tabs remain hidden.
    QTest::qWait(300); // the newest tab scrolls into view
    ASSERT_GT(strip->scrollMaximum(), 0);
    strip->setScrollOffset(0);
    const QImage image = window.grab().toImage();
    // Samples every third pixel in both directions and stops at the first one that is not fully
    // opaque.
    for (int x = 0; x < image.width(); x += 3) {
        for (int y = 0; y < image.height(); y += 3)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
    }
    // The right end fades towards the window's own colour; the middle of a tab does not.
    QWidget* first = strip->tabs().first();
    const QRect row = first->parentWidget()->geometry();
    const QColor background(0x28, 0x2C, 0x34);
    // The sum of the differences in red, green and blue: 0 is the window's own colour, and a
    // larger value means more of the tab is visible.
    auto distance = [&](QPoint p) {
        const QColor c = image.pixelColor(p);
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
            + std::abs(c.blue() - background.blue());
    };
    const int mid = row.top() + row.height() / 2;
    const QPoint firstTabMiddle(row.left() + first->x() + 30, mid);
    const QPoint rowEnd(row.right() - 1, mid);
    EXPECT_GT(distance(firstTabMiddle), 4);
    // Compared with the tab's own distance and not with a fixed number, so the check holds for
    // whatever fill colour the theme gives a tab.
    EXPECT_LT(distance(rowEnd), distance(firstTabMiddle) / 2);
    platform::Registry::instance().clearForTesting();
}

// The choice goes by relative luminance. The grey at 0.22 still takes white and the green at about
// 0.55 takes black, so the switch lies between the two.
TEST(TermTabColours, CurrentTabTextIsBlackOnLightAndWhiteOnDark)
{
    struct Case {
        QColor background;
        QColor text;
    };
    const QList<Case> cases{
        {QColor(0x2B, 0x64, 0xF6), Qt::white},
        {QColor(0xFF, 0xEB, 0x3B), Qt::black},
        {QColor(0x5B, 0xD8, 0xB2), Qt::black},
        {QColor(0x80, 0x80, 0x80), Qt::white}, // mid grey: luminance 0.22, not lightness 0.5
        {Qt::white, Qt::black},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view::TermTab::textOn(c.background), c.text) << c.background.name().toStdString();
}

TEST(TermTabClose, ClosingTheLastTabOfBothPanesGoesBackToTheHostsList)
{
    platform::Registry::instance().clearForTesting();
    TermLogic& logic = TermLogic::instance();
    auto* a = logic.createTerm(host(QStringLiteral("a")), core::Pane::Main);
    auto* s = logic.createTerm(host(QStringLiteral("s")), core::Pane::Split);
    // Starts from a hidden menu, so that the 250 at the end can come only from closing the last
    // tab.
    view::IndexLogic::instance().state.menuWidth.set(0);
    // Closes through the strip's own function and not through sessions().close(), because the
    // return to the hosts list is part of closing a tab.
    view::TermTab::closeTab(a->key());
    EXPECT_EQ(view::IndexLogic::instance().state.menuWidth.value(), 0); // the split pane still has a session
    view::TermTab::closeTab(s->key());
    EXPECT_EQ(view::IndexLogic::instance().state.menuWidth.value(), 250);
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/hosts"));
    platform::Registry::instance().clearForTesting();
}

TEST(TermTabTitles, TabsOfOneHostAreNumberedAndADisconnectedTabShowsARedDot)
{
    platform::Registry::instance().clearForTesting();
    TermLogic& logic = TermLogic::instance();
    // "b" is created between the two sessions of "a" to show that the numbers count the tabs of
    // one host, not positions in the strip: "a" gets (1) and (2), and "b" gets none.
    auto* a1 = logic.createTerm(host(QStringLiteral("a")), core::Pane::Main);
    auto* b = logic.createTerm(host(QStringLiteral("b")), core::Pane::Main);
    auto* a2 = logic.createTerm(host(QStringLiteral("a")), core::Pane::Main);
    EXPECT_EQ(view::TermTab::titleOf(a1->key(), core::Pane::Main), QStringLiteral("host a (1)"));
    EXPECT_EQ(view::TermTab::titleOf(b->key(), core::Pane::Main), QStringLiteral("host b"));
    EXPECT_EQ(view::TermTab::titleOf(a2->key(), core::Pane::Main), QStringLiteral("host a (2)"));

    // The current tab, its session gone (nothing listens on its port): a red
    // dot in the tab, its name still in the colour that reads on the fill.
    view::TermTab strip(core::Pane::Main);
    strip.resize(900, 40);
    strip.show();
    // Waits for the refused connection, up to ten seconds, since the dot depends on the status and
    // the picture is taken once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a2->status.value() == core::SessionStatus::Disconnected; }, 10000));
    QWidget* tab = strip.tabs().last();
    ASSERT_TRUE(tab);
    const QImage image = tab->grab().toImage();
    const QColor danger = view::AppColors::color(view::AppColors::danger);
    int red = 0;
    // Looks at the tab's first 30 columns over its full height. A pixel counts as red when its
    // three channels differ from the danger colour by less than 40 in total, which leaves room for
    // the dot's smoothed edge, and more than 20 such pixels are needed.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 30; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += std::abs(c.red() - danger.red()) + std::abs(c.green() - danger.green()) + std::abs(c.blue() - danger.blue()) < 40;
        }
    }
    EXPECT_GT(red, 20) << "the dot at the tab's start";

    // Titles are worked out from the sessions open at the time, so the remaining tab of the host
    // loses its number.
    logic.sessions().close(a1->key());
    EXPECT_EQ(view::TermTab::titleOf(a2->key(), core::Pane::Main), QStringLiteral("host a"));
    platform::Registry::instance().clearForTesting();
}
