/*
 * Tests TermLogic mostly through the observable values that views follow: the side panel's width
 * and view, the shortcut list, the overlay height, and the menu width held by IndexLogic. Settings
 * are written before the call that reads them. restart() stands for a new run of the program,
 * which keeps the stored settings but not what was only in memory. One test builds a real
 * TermPage, as the menu collapse it checks happens while the page is constructed.
 */
#include "core/logic/config/settings.h"
#include "core/logic/service_fixture.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_page.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using core::Settings;

namespace {

core::HostModel host(const char* id)
{
    core::HostModel h;
    h.id = QString::fromLatin1(id);
    h.name = QString::fromLatin1(id);
    h.ipAddress = QStringLiteral("127.0.0.1");
    h.port = 1; // nothing listens: sessions fail fast and quietly
    h.username = QStringLiteral("alice");
    return h;
}

class TermLogicTest : public test::ServiceFixture {
protected:
    view::TermLogic& logic() { return view::TermLogic::instance(); }
};

} // namespace

TEST_F(TermLogicTest, ThePanelOpensClosesAndSwitchesViewsWithItsDelay)
{
    using view::PanelView;
    logic().openRight(PanelView::Monitor);
    EXPECT_EQ(logic().state.panelWidth.value(), 350);
    EXPECT_TRUE(logic().state.terminalPlaceholder.value());
    logic().openRight(PanelView::Sftp); // another view: close, then reopen with it 400 ms later
    EXPECT_EQ(logic().state.panelWidth.value(), 0);
    // The old view stays set until the delay is over, so the panel closes with the content it had.
    EXPECT_EQ(logic().state.panelView.value(), PanelView::Monitor);
    // The extra 100 ms leave room for a late timer. By then the placeholder raised on opening must
    // be down again as well.
    QTest::qWait(view::TermLogic::panelSwitchDelayMs + 100);
    EXPECT_EQ(logic().state.panelView.value(), PanelView::Sftp);
    EXPECT_EQ(logic().state.panelWidth.value(), 350);
    EXPECT_FALSE(logic().state.terminalPlaceholder.value());
    logic().openRight(PanelView::Sftp); // the same view again closes it
    EXPECT_EQ(logic().state.panelWidth.value(), 0);
}

TEST_F(TermLogicTest, ShortcutsAreStoredOnceAndAMalformedValueLeavesTheListEmpty)
{
    logic().createShortcutsModel();
    ASSERT_EQ(logic().state.shortcutList.size(), 11);
    EXPECT_EQ(logic().state.shortcutList.at(6).targetKey, QStringLiteral("TAB"));
    EXPECT_FALSE(Settings::get(Settings::shortcuts).isEmpty()); // the defaults were stored
    view::ShortcutModel changed = logic().state.shortcutList.at(0);
    changed.targetKey = QStringLiteral("F2");
    logic().updateShortcutModel(0, changed);
    // A restart reads the stored list instead of the defaults.
    restart();
    logic().createShortcutsModel();
    EXPECT_EQ(logic().state.shortcutList.at(0).targetKey, QStringLiteral("F2"));
    // The text breaks off inside an object and cannot be parsed. The list must then be empty, not
    // filled with the defaults that a missing setting gives.
    ASSERT_TRUE(Settings::set(Settings::shortcuts, QStringLiteral("{not json")));
    restart();
    logic().createShortcutsModel();
    EXPECT_TRUE(logic().state.shortcutList.isEmpty());
}

TEST_F(TermLogicTest, OpeningAHostAppliesThePanelAndMenuSettingsOnlyWhileTheSplitPaneIsEmpty)
{
    struct Case {
        bool autoOpen;
        bool autoCloseMenu;
        bool splitInUse;
        double panelAfter;
        bool menuCollapsed;
    };
    const QList<Case> cases{
        {true, false, false, 350, false},
        {false, true, false, 0, true},
        {false, true, true, 123, false}, // the split pane in use: panel and menu as they are
    };
    for (const Case& c : cases) {
        // A restart for each case keeps sessions opened by the case before from counting here.
        restart();
        ASSERT_TRUE(Settings::set(Settings::termAutoOpenPanel, c.autoOpen));
        ASSERT_TRUE(Settings::set(Settings::termAutoCloseMenu, c.autoCloseMenu));
        if (c.splitInUse)
            logic().createTerm(host("s"), core::Pane::Split);
        view::IndexLogic::instance().state.menuWidth.set(200);
        // 200 and 123 are widths that neither setting leads to, so an untouched value can be told
        // from a new one: auto-open turns 123 into 350, and auto-close turns 200 into 0. They are
        // set after the split session is created, so its own opening cannot disturb them.
        logic().state.panelWidth.set(123);
        logic().createTerm(host("a"), core::Pane::Main);
        EXPECT_EQ(logic().state.panelWidth.value(), c.panelAfter);
        EXPECT_EQ(view::IndexLogic::instance().state.menuWidth.value() == 0, c.menuCollapsed);
    }
}

TEST_F(TermLogicTest, TheShortcutOverlayIsCreatedVisibleAndReopenedWhenHidden)
{
    int requests = 0;
    QObject::connect(&logic(), &view::TermLogic::shortcutOverlayRequested, [&requests] { ++requests; });
    logic().showShortcutOverlayWidget();
    const double opened = logic().state.overlayHeight.value();
    EXPECT_GT(opened, 0);
    logic().state.overlayHeight.set(30); // open: only rebuilt
    logic().showShortcutOverlayWidget();
    EXPECT_EQ(logic().state.overlayHeight.value(), 30);
    logic().state.overlayHeight.set(0); // closed: opens again
    logic().showShortcutOverlayWidget();
    EXPECT_EQ(logic().state.overlayHeight.value(), opened);
    // Three calls give three requests, so the signal is sent even when the overlay is open and its
    // height stays at 30.
    EXPECT_EQ(requests, 3);
}

TEST_F(TermLogicTest, BuildingTheTerminalPageCollapsesTheMenuWhenTheSettingSaysSo)
{
    for (const bool collapse : {false, true}) {
        ASSERT_TRUE(Settings::set(Settings::termAutoCloseMenu, collapse));
        view::IndexLogic::instance().state.menuWidth.set(200);
        view::TermPage page;
        // No events run between building the page and this check, so the menu has to collapse
        // inside the constructor.
        EXPECT_EQ(view::IndexLogic::instance().state.menuWidth.value() == 0, collapse);
    }
}
