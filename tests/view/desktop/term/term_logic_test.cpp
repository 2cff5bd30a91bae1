#include "platform/registry/registry.h"
#include "view/desktop/term/term_logic.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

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

class TermLogicTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Registry::instance().clearForTesting(); }
    void TearDown() override { platform::Registry::instance().clearForTesting(); }
    view::TermLogic& logic() { return view::TermLogic::instance(); }
};

} // namespace

TEST_F(TermLogicTest, KeysAreUuidHostIdAndUserAndDifferForTheSameHost)
{
    const QString a = view::TermLogic::makeKey(host("h1"));
    const QString b = view::TermLogic::makeKey(host("h1"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}&&h1_alice$")).match(a).hasMatch()) << a.toStdString();
}

TEST_F(TermLogicTest, ClosingAndSwitchingFollowThePaneRules)
{
    QList<core::HostModel> saved;
    logic().environment.saveHost = [&](const core::HostModel& h) { saved << h; };
    auto* a = logic().createTerm(host("a"), 0);
    auto* b = logic().createTerm(host("b"), 0);
    auto* c = logic().createTerm(host("c"), 0);
    auto* s = logic().createTerm(host("s"), 1);
    ASSERT_EQ(saved.size(), 4);
    EXPECT_TRUE(saved.first().lastConnection.has_value());
    EXPECT_EQ(logic().state.currentKey.value(), c->key());
    // Next after the last is the first; previous before the first is the last.
    logic().switchToNextTerm();
    EXPECT_EQ(logic().state.currentKey.value(), a->key());
    logic().switchToPreviousTerm();
    EXPECT_EQ(logic().state.currentKey.value(), c->key());
    EXPECT_EQ(logic().state.currentSplitKey.value(), s->key()); // untouched
    // Closing the current tab makes the first remaining one current.
    logic().closeTerm(c->key());
    EXPECT_EQ(logic().state.currentKey.value(), a->key());
    logic().closeOtherTerms(a->key());
    EXPECT_EQ(logic().state.terms.items(), QList<QString>{a->key()});
    EXPECT_EQ(logic().state.splitTerms.size(), 1);
    logic().closeTerm(a->key());
    EXPECT_EQ(logic().state.currentKey.value(), a->key()); // an empty pane keeps its old key
    EXPECT_FALSE(logic().empty());
    logic().closeTerm(s->key());
    EXPECT_TRUE(logic().empty());
    (void)b;
}

TEST_F(TermLogicTest, ThePanelOpensClosesAndSwitchesViewsWithItsDelay)
{
    logic().openRight(0);
    EXPECT_EQ(logic().state.panelWidth.value(), 350);
    EXPECT_TRUE(logic().state.terminalPlaceholder.value());
    logic().openRight(1); // another view: close, then reopen with it 400 ms later
    EXPECT_EQ(logic().state.panelWidth.value(), 0);
    EXPECT_EQ(logic().state.panelView.value(), 0);
    QTest::qWait(view::TermLogic::panelSwitchDelayMs + 100);
    EXPECT_EQ(logic().state.panelView.value(), 1);
    EXPECT_EQ(logic().state.panelWidth.value(), 350);
    EXPECT_FALSE(logic().state.terminalPlaceholder.value());
    logic().openRight(1); // the same view again closes it
    EXPECT_EQ(logic().state.panelWidth.value(), 0);
}

TEST_F(TermLogicTest, ShortcutsAreStoredOnceAndAMalformedValueLeavesTheListEmpty)
{
    QMap<QString, QVariant> settings;
    logic().environment.readSetting = [&](const QString& k) -> std::optional<QVariant> {
        if (!settings.contains(k))
            return std::nullopt;
        return settings.value(k);
    };
    logic().environment.writeSetting = [&](const QString& k, const QVariant& v) { settings.insert(k, v); };
    logic().createShortcutsModel();
    ASSERT_EQ(logic().state.shortcutList.size(), 11);
    EXPECT_EQ(logic().state.shortcutList.at(6).targetKey, QStringLiteral("TAB"));
    view::ShortcutModel changed = logic().state.shortcutList.at(0);
    changed.targetKey = QStringLiteral("F2");
    logic().updateShortcutModel(0, changed);
    // A restart reads the stored list instead of the defaults.
    platform::Registry::instance().clearForTesting();
    logic().environment.readSetting = [&](const QString& k) -> std::optional<QVariant> {
        if (!settings.contains(k))
            return std::nullopt;
        return settings.value(k);
    };
    logic().createShortcutsModel();
    EXPECT_EQ(logic().state.shortcutList.at(0).targetKey, QStringLiteral("F2"));
    platform::Registry::instance().clearForTesting();
    settings.insert(QStringLiteral("shortcuts"), QStringLiteral("{not json"));
    logic().environment.readSetting = [&](const QString& k) -> std::optional<QVariant> { return settings.value(k); };
    logic().createShortcutsModel();
    EXPECT_TRUE(logic().state.shortcutList.isEmpty());
}

TEST_F(TermLogicTest, OpeningAHostAppliesThePanelAndMenuSettingsOnlyWhileTheSplitPaneIsEmpty)
{
    struct Case {
        std::optional<bool> autoOpen;
        std::optional<bool> autoCloseMenu;
        bool splitInUse;
        double panelAfter;
        int collapsesAfter;
    };
    const QList<Case> cases{
        {true, false, false, 350, 0},
        {false, true, false, 0, 1},
        {std::nullopt, std::nullopt, false, 123, 0}, // missing settings change nothing
        {false, true, true, 123, 0},                 // the split pane in use: panel and menu as they are
    };
    for (const Case& c : cases) {
        platform::Registry::instance().clearForTesting();
        int collapses = 0;
        logic().environment.readSetting = [&c](const QString& k) -> std::optional<QVariant> {
            const auto v = k == QLatin1String("term_auto_open_panel") ? c.autoOpen
                         : k == QLatin1String("term_auto_close_menu") ? c.autoCloseMenu
                                                                      : std::nullopt;
            return v ? std::optional<QVariant>(*v) : std::nullopt;
        };
        if (c.splitInUse) {
            logic().createTerm(host("s"), 1);
        }
        logic().environment.collapseMenu = [&collapses] { ++collapses; };
        logic().state.panelWidth.set(123);
        logic().createTerm(host("a"), 0);
        EXPECT_EQ(logic().state.panelWidth.value(), c.panelAfter);
        EXPECT_EQ(collapses, c.collapsesAfter);
    }
}

TEST_F(TermLogicTest, TheShortcutOverlayIsCreatedVisibleAndReopenedWhenHidden)
{
    logic().environment.windowHeight = [] { return 1000; };
    int requests = 0;
    QObject::connect(&logic(), &view::TermLogic::shortcutOverlayRequested, [&requests] { ++requests; });
    logic().showShortcutOverlayWidget();
    EXPECT_EQ(logic().state.overlayHeight.value(), 600);
    logic().state.overlayHeight.set(300); // open: only rebuilt
    logic().showShortcutOverlayWidget();
    EXPECT_EQ(logic().state.overlayHeight.value(), 300);
    logic().state.overlayHeight.set(0); // closed: opens again
    logic().showShortcutOverlayWidget();
    EXPECT_EQ(logic().state.overlayHeight.value(), 600);
    EXPECT_EQ(requests, 3);
}
