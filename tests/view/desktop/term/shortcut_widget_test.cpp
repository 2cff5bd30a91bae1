/*
 * Drives the shortcut editor and its overlay with simulated mouse and key events and checks the
 * results in the widgets, in the shortcut list held by TermLogic and in the JSON kept in the
 * settings. A toggle or a captured key goes from the panel into that list and on into the stored
 * setting, which a restart reads again. The overlay follows a height in TermLogic's state, so its
 * test first checks that value and then waits for the widget to catch up. wireTerminals() has to
 * run before the list is used, in SetUp and again after a restart.
 */
#include "core/logic/config/config_service_logic.h"
#include "core/logic/service_fixture.h"
#include "view/desktop/term/shortcut/shortcut_key_box.h"
#include "view/desktop/term/shortcut/shortcut_overlay.h"
#include "view/desktop/term/shortcut/shortcut_widget.h"
#include "view/desktop/term/term_logic.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/term_wiring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvane;
using view::ShortcutWidget;
using view::TermLogic;

namespace {

/// The stored `shortcuts` setting as JSON objects.
QJsonArray storedShortcuts()
{
    const auto item = core::ConfigServiceLogic::instance().loadConfig(QStringLiteral("shortcuts"));
    // Without a stored item the array is empty. Reading an entry of an empty QJsonArray gives an
    // undefined value, not a crash, so a missing setting shows up as a failed comparison in the
    // test.
    if (!item)
        return {};
    return QJsonDocument::fromJson(std::get<QString>(item->value).toUtf8()).array();
}

} // namespace

class ShortcutPanel : public orvane::test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        view::wireTerminals();
    }
};

TEST_F(ShortcutPanel, CellsFollowTheListInTwoColumns)
{
    ShortcutWidget panel;
    panel.resize(760, 600);
    panel.show();
    ASSERT_EQ(panel.cells().size(), 11);
    const ShortcutWidget::Cell& help = panel.cells().at(0);
    EXPECT_EQ(help.key->shownText(), QStringLiteral("F1"));
    EXPECT_EQ(help.description->text(), QStringLiteral("打开快捷键说明"));
    EXPECT_TRUE(help.ctrl->isChecked());
    EXPECT_FALSE(help.shift->isChecked());
    EXPECT_EQ(panel.cells().at(6).key->shownText(), QStringLiteral("TAB"));
    // Two columns: entry 1 beside entry 0, entry 2 below it; cells 4:1.
    QTest::qWait(20);
    const QRect a = panel.cells().at(0).frame->geometry();
    const QRect b = panel.cells().at(1).frame->geometry();
    const QRect c = panel.cells().at(2).frame->geometry();
    EXPECT_EQ(a.top(), b.top());
    // QRect::right() is left + width - 1, so the gap needs one more taken off: a cell at 0 with
    // width 100 has right 99, and a neighbour at 116 gives 116 - 99 - 1 = 16. The vertical gap
    // below works the same way with bottom().
    EXPECT_EQ(b.left() - a.right() - 1, 16);
    EXPECT_EQ(c.left(), a.left());
    EXPECT_EQ(c.top() - a.bottom() - 1, 8);
    EXPECT_NEAR(double(a.width()) / a.height(), 4.0, 0.1);
}

TEST_F(ShortcutPanel, TogglesAndCapturedKeysAreSavedAtOnceAndSurviveARestart)
{
    {
        ShortcutWidget panel;
        panel.resize(760, 600);
        panel.show();
        // Keyboard focus needs an active window, so the test goes no further until the panel has
        // become one.
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        // Toggles flip and save.
        QTest::mouseClick(panel.cells().at(0).shift, Qt::LeftButton);
        EXPECT_TRUE(TermLogic::instance().state.shortcutList.at(0).isShiftEnabled);
        EXPECT_TRUE(storedShortcuts().at(0).toObject().value(QStringLiteral("isShiftEnabled")).toBool());
        // A click on the key box takes the next key, by label or hex code.
        struct Case {
            int cell;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QString stored;
        };
        const QList<Case> cases{
            {1, Qt::Key_F5, Qt::NoModifier, QStringLiteral("F5")},
            {2, Qt::Key_K, Qt::ControlModifier, QStringLiteral("K")},  // the key, not Ctrl's control character
            {3, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("Tab")},     // Tab is captured, not a focus move
            {4, Qt::Key_VolumeUp, Qt::NoModifier, QString::number(Qt::Key_VolumeUp, 16).toUpper()},
        };
        for (const Case& c : cases) {
            view::ShortcutKeyBox* box = panel.cells().at(c.cell).key;
            QTest::mouseClick(box, Qt::LeftButton);
            ASSERT_TRUE(box->capturing()) << c.cell;
            // Qt::Key_Control is 0x01000021, which would be stored as 1000021 in hex. The box must
            // also go on capturing after it, or the key sent next would be lost.
            QTest::keyClick(box, Qt::Key_Control); // a modifier alone is not a key
            EXPECT_NE(TermLogic::instance().state.shortcutList.at(c.cell).targetKey, QStringLiteral("1000021"));
            QTest::keyClick(box, c.key, c.modifiers);
            EXPECT_EQ(TermLogic::instance().state.shortcutList.at(c.cell).targetKey, c.stored) << c.cell;
            EXPECT_EQ(storedShortcuts().at(c.cell).toObject().value(QStringLiteral("targetKey")).toString(), c.stored);
            EXPECT_EQ(panel.cells().at(c.cell).key->shownText(), c.stored.toUpper());
        }
    }
    // The panel is gone by now and the list is read without building another, so the changed
    // values below can come only from what was stored.
    restart();
    view::wireTerminals();
    const auto& list = TermLogic::instance().state.shortcutList;
    ASSERT_EQ(list.size(), 11);
    EXPECT_TRUE(list.at(0).isShiftEnabled);
    EXPECT_EQ(list.at(1).targetKey, QStringLiteral("F5"));
    EXPECT_EQ(list.at(3).targetKey, QStringLiteral("Tab"));
    EXPECT_EQ(list.at(5).targetKey, QStringLiteral("N")); // untouched entries as before
}

TEST_F(ShortcutPanel, AKeyBoxReachedWithTabWaitsForEnterBeforeCapturing)
{
    ShortcutWidget panel;
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    view::ShortcutKeyBox* box = panel.cells().at(0).key;
    // Focus has to arrive by a Tab press from the neighbouring box, because a mouse click would
    // start the capture at once.
    panel.cells().at(0).alt->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel.cells().at(0).alt, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_FALSE(box->capturing());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->capturing());
    // The Return that started the capture is not itself taken as the new key.
    EXPECT_EQ(TermLogic::instance().state.shortcutList.at(0).targetKey, QStringLiteral("F1"));
    QTest::keyClick(box, Qt::Key_F9);
    EXPECT_EQ(TermLogic::instance().state.shortcutList.at(0).targetKey, QStringLiteral("F9"));
}

TEST_F(ShortcutPanel, TheOverlayOpensClosesAndReopens)
{
    QWidget window;
    // This size fixes the rectangle expected below: left is (1200 - 800) / 2 = 200 and top is 1000
    // - 200 - 600 = 200.
    window.resize(1200, 1000);
    window.show();
    TermLogic& logic = TermLogic::instance();
    view::setToastHost(&window);
    EXPECT_FALSE(logic.shortcutOverlayCreated());
    logic.showShortcutOverlayWidget();
    // The state holds the target height at once, while the widget may need time to reach it, hence
    // the wait below. Closing works the same way, with 0 as the target.
    EXPECT_DOUBLE_EQ(logic.state.overlayHeight.value(), 600);
    view::ShortcutOverlay* overlay = view::ShortcutOverlay::current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->height() == 600; }, 3000));
    // 800 wide, centred, its bottom 200 above the window's bottom.
    EXPECT_EQ(overlay->geometry(), QRect(200, 200, 800, 600));
    EXPECT_TRUE(overlay->hasFocus() || overlay->isAncestorOf(QApplication::focusWidget()));
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(logic.state.overlayHeight.value(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 3000));
    // Reopened: the same overlay, visible again.
    logic.showShortcutOverlayWidget();
    EXPECT_EQ(view::ShortcutOverlay::current(), overlay);
    EXPECT_DOUBLE_EQ(logic.state.overlayHeight.value(), 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->height() == 600; }, 3000));
    EXPECT_TRUE(overlay->isVisible());
    delete overlay;
    // The host is taken back while window still exists, so that a later test does not start with
    // this one.
    view::setToastHost(nullptr);
}
