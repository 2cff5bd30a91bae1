/*
 * Walks the feature dialog through its pages and checks when its forward button shows, what
 * finishing it stores, and where it opens. The dialog is held by QPointer because it is deleted
 * after closing, and tests that finish it wait for that pointer to turn null before reading the
 * stored version or the overlay list. restart() separates one showing from the next, so what is
 * offered afterwards depends on what was stored.
 */
#include "core/logic/service_fixture.h"
#include "view/common/widget/full_screen_overlay_widget.h"
#include "view/common/widget/new_features_carousel.h"
#include "view/common/widget/overlay_service.h"
#include "view/common/widget/toast.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Needs the service fixture because the seen version is kept in HiveHelper; restart() comes from
// there too.
class CarouselTest : public test::ServiceFixture {
protected:
    static QList<view::FeatureItem> oneFeature()
    {
        return {view::NewFeaturesCarousel::terminalFeatures().first()};
    }

    /// Waits for the forward button and presses it.
    static void pressForward(view::NewFeaturesDialog* dialog)
    {
        // The button takes no clicks while hidden, hence the wait; 3000 ms covers the first page's
        // delay. A failed assertion returns from this helper alone, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->forwardShown(); }, 3000));
        dialog->forwardButton()->click();
    }

    // Stays empty until a dialog is finished with the box ticked.
    static std::optional<QString> seenVersion() { return core::HiveHelper::instance().get(); }
};

} // namespace

TEST_F(CarouselTest, TheForwardButtonWaitsOnTheFirstPageAndReturnsAfterASecond)
{
    QPointer<view::NewFeaturesDialog> dialog =
        view::NewFeaturesCarousel::show(view::NewFeaturesCarousel::terminalFeatures());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->pageCount(), 3);
    EXPECT_FALSE(dialog->previousButton()->isEnabled());
    EXPECT_EQ(dialog->forwardButton()->text(), QStringLiteral("下一步"));
    // A second offer while one is open opens nothing.
    EXPECT_EQ(view::NewFeaturesCarousel::show(view::NewFeaturesCarousel::terminalFeatures()), nullptr);

    // Hidden at first: a click does nothing.
    EXPECT_FALSE(dialog->forwardShown());
    dialog->forwardButton()->click();
    EXPECT_EQ(dialog->page(), 0);
    // The delay on first opening lies between 1500 ms, where the button is still hidden, and about
    // 3000 ms, when the wait below gives up.
    QTest::qWait(1500);
    EXPECT_FALSE(dialog->forwardShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->forwardShown(); }, 1500));

    dialog->forwardButton()->click();
    EXPECT_EQ(dialog->page(), 1);
    EXPECT_TRUE(dialog->forwardShown()); // shown at once away from the first page
    EXPECT_TRUE(dialog->previousButton()->isEnabled());

    dialog->previousButton()->click();
    EXPECT_EQ(dialog->page(), 0);
    EXPECT_FALSE(dialog->forwardShown());
    // Coming back to the first page has a shorter delay: still hidden after 600 ms, shown by about
    // 1600.
    QTest::qWait(600);
    EXPECT_FALSE(dialog->forwardShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->forwardShown(); }, 1000));
    dialog->close();
}

TEST_F(CarouselTest, FinishingWithoutTheTickStoresNothingAndItComesBack)
{
    QPointer<view::NewFeaturesDialog> dialog =
        view::NewFeaturesCarousel::show(view::NewFeaturesCarousel::terminalFeatures());
    ASSERT_TRUE(dialog);
    // With three pages, two presses lead to the last one, where the button reads "已阅", and the
    // third press closes the dialog.
    pressForward(dialog);
    pressForward(dialog);
    EXPECT_EQ(dialog->forwardButton()->text(), QStringLiteral("已阅"));
    pressForward(dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
    EXPECT_FALSE(seenVersion().has_value());

    restart();
    dialog = view::NewFeaturesCarousel::show(view::NewFeaturesCarousel::terminalFeatures());
    EXPECT_TRUE(dialog);
    dialog->close();
}

TEST_F(CarouselTest, TickedItIsRecordedForThisReleaseAndNotOfferedAgain)
{
    QPointer<view::NewFeaturesDialog> dialog = view::NewFeaturesCarousel::show(oneFeature());
    ASSERT_TRUE(dialog);
    // One page: the forward button reads "已阅" from the start.
    EXPECT_EQ(dialog->forwardButton()->text(), QStringLiteral("已阅"));
    dialog->dontShowAgain()->setChecked(true);
    pressForward(dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
    // The stored value is a version and not a mere flag, which ties the tick to one release.
    EXPECT_EQ(seenVersion(), QStringLiteral("2.0.9"));

    restart();
    // The nullptr here comes from the stored version, as the earlier dialog is already gone.
    EXPECT_EQ(view::NewFeaturesCarousel::show(view::NewFeaturesCarousel::terminalFeatures()), nullptr);
}

TEST_F(CarouselTest, EveryFeaturePictureIsBuiltIn)
{
    // QImage loads from the path and is null when nothing can be read or decoded there.
    for (const view::FeatureItem& feature : view::NewFeaturesCarousel::terminalFeatures())
        EXPECT_FALSE(QImage(feature.picture).isNull()) << feature.picture.toStdString();
}

// In the program the carousel lives inside the main window, in an overlay
// like the others: no window of its own for a desktop without a compositor
// to paint black.
TEST_F(CarouselTest, OpensInAnOverlayOfTheMainWindowThatOnlyItsOwnButtonCloses)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    // Must come before show(), because the host decides the window in which the overlay opens.
    view::setToastHost(&window);
    QPointer<view::NewFeaturesDialog> dialog = view::NewFeaturesCarousel::show(oneFeature());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->window(), &window);
    EXPECT_TRUE(dialog->isVisible());
    view::OverlayService& overlays = view::OverlayService::instance();
    ASSERT_EQ(overlays.overlayEntries.size(), 1);
    view::FullScreenOverlayWidget* overlay = overlays.overlayEntries.first();
    EXPECT_TRUE(overlay->isAncestorOf(dialog));
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_TRUE(window.rect().contains(QRect(dialog->mapTo(&window, QPoint(0, 0)), dialog->size())));
    const QImage picture = window.grab().toImage();
    EXPECT_NE(picture.pixelColor(5, 5), QColor(Qt::black)) << "the window shows through the dimming";

    // Neither a click beside the card nor Escape closes it.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(overlays.overlayEntries.size(), 1);

    pressForward(dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
    EXPECT_TRUE(overlays.overlayEntries.isEmpty());
    // The host is a local of this test, so the pointer is cleared before the window is destroyed.
    view::setToastHost(nullptr);
}
