// The hint popup on its own: the scroll bar past four hints, the smooth
// scroll that keeps the chosen hint in view, the assistant's progress bar.
#include "support/wait_until.h"
#include "view/desktop/term/widget/hint_popup.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orvane;
using test::waitUntil;

namespace {

// The first hint is of the assistant's type and the rest are built in. The index in each text
// keeps the hints distinct.
QList<core::ShortcutCommandPtr> hints(int count)
{
    QList<core::ShortcutCommandPtr> list;
    for (int i = 0; i < count; ++i) {
        auto hint = std::make_shared<core::ShortcutCommand>();
        hint->type = i == 0 ? core::CommandType::ai : core::CommandType::builtIn;
        hint->command = QStringLiteral("command %1").arg(i);
        hint->description = QStringLiteral("what %1 does").arg(i);
        list.append(hint);
    }
    return list;
}

// True when the popup's picture has anything but the panel colour in the
// strip along its right edge where the scroll bar goes.
bool paintsRightStrip(view::HintPopup& popup)
{
    const QImage image = popup.grab().toImage();
    // The panel colour is sampled from the picture itself, near the top middle, so the check holds
    // for whatever colour the popup uses.
    const QColor panel = image.pixelColor(image.width() / 2, 2);
    // Looks at the four columns from width - 7 to width - 4 and leaves out 12 rows at each end.
    // One differing pixel is enough.
    for (int y = 12; y < image.height() - 12; ++y) {
        for (int x = image.width() - 7; x < image.width() - 3; ++x) {
            if (image.pixelColor(x, y) != panel)
                return true;
        }
    }
    return false;
}

// A popup shown in a window, as the terminal shows it.
struct Shown {
    // The parent must be declared before the popup: it is built first and destroyed last. In the
    // other order it would try to delete a child that is not on the heap.
    QWidget parent;
    view::HintPopup popup{&parent};

    Shown()
    {
        parent.resize(600, 400);
        // A child is not visible until its parent is, so the window is shown too.
        parent.show();
        popup.show();
    }
};

} // namespace

TEST(HintPopup, AScrollBarShowsOnlyWithMoreThanFourHints)
{
    Shown shown;
    view::HintPopup& popup = shown.popup;
    // Four and five hints sit on either side of the limit.
    for (const auto& [count, bar] : {std::pair{3, false}, std::pair{4, false}, std::pair{5, true}, std::pair{12, true}}) {
        SCOPED_TRACE(count);
        popup.setHints(hints(count), -1, false);
        EXPECT_EQ(popup.showsScrollBar(), bar);
        EXPECT_EQ(paintsRightStrip(popup), bar);
        if (bar) {
            const QRectF thumb = popup.scrollThumb();
            EXPECT_LE(thumb.width(), 6);
            // The track is the popup height less 3 pixels at each end. Five hints give a thumb of
            // 4/5 of it, twelve give 1/3.
            EXPECT_NEAR(thumb.height() / (popup.height() - 6), 4.0 / count, 0.01) << "the visible share";
        }
    }
}

TEST(HintPopup, ChoosingAHintOutOfViewScrollsToItSmoothly)
{
    Shown shown;
    view::HintPopup& popup = shown.popup;
    popup.setHints(hints(8), 0, false);
    const QRectF top = popup.scrollThumb();
    popup.setHints(hints(8), 7, false);
    // The offset is the target and changes at once, while the position catches up over time. With
    // 8 hints and 4 in view, choosing index 7 gives 8 - 4 = 4.
    EXPECT_EQ(popup.scrollOffset(), 4);
    EXPECT_LT(popup.scrollPosition(), 4.0) << "the popup scrolls, it does not jump";
    QList<qreal> seen;
    ASSERT_TRUE(waitUntil([&] {
        // Each poll records the position before testing it, which gathers the samples checked
        // below. A jump from 0 to 4 would leave none in between.
        seen << popup.scrollPosition();
        return popup.scrollPosition() == 4.0;
    }));
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](qreal p) { return p > 0 && p < 4; }), 0)
        << "positions in between were shown";
    EXPECT_NEAR(popup.scrollThumb().bottom(), popup.height() - 3, 0.5);
    EXPECT_GT(popup.scrollThumb().top(), top.top());
    // Back up to the first: the same way back.
    popup.setHints(hints(8), 0, false);
    EXPECT_EQ(popup.scrollOffset(), 0);
    ASSERT_TRUE(waitUntil([&] { return popup.scrollPosition() == 0.0; }));
    EXPECT_EQ(popup.scrollThumb(), top);
}

TEST(HintPopup, AProgressBarMovesWhileTheAssistantIsAsked)
{
    Shown shown;
    view::HintPopup& popup = shown.popup;
    popup.setHints(hints(3), 0, true);
    ASSERT_TRUE(popup.showsProgress());
    const QImage before = popup.grab().toImage();
    const qreal start = popup.progressPhase();
    // Waiting on the phase rather than a fixed time keeps the test independent of the machine's
    // speed.
    ASSERT_TRUE(waitUntil([&] { return popup.progressPhase() > start + 0.1; }));
    EXPECT_NE(popup.grab().toImage(), before) << "the bar is drawn where it has moved to";
    popup.setHints(hints(3), 0, false);
    EXPECT_FALSE(popup.showsProgress());
    const qreal stopped = popup.progressPhase();
    const QImage still = popup.grab().toImage();
    // Long enough for a running animation to move on, so an equal phase and picture show that it
    // has stopped.
    QTest::qWait(300);
    EXPECT_EQ(popup.progressPhase(), stopped);
    EXPECT_EQ(popup.grab().toImage(), still);
}
