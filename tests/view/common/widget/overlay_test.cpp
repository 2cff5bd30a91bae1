/*
 * Exercises overlays, breathing effects and a toast over one shown window of 1000 by 700. Timed
 * behaviour is checked in real time while the event loop runs, so its limits are loose. Widgets
 * expected to go are watched through QPointer, which turns null on deletion.
 */
#include "platform/registry/registry.h"
#include "view/common/widget/breath.h"
#include "view/common/widget/breathing_icon.h"
#include "view/common/widget/full_screen_overlay_widget.h"
#include "view/common/widget/overlay_service.h"
#include "view/common/widget/toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The registry is emptied on both sides of a test, so stored values do not pass from one to the
// next.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Registry::instance().clearForTesting();
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override { platform::Registry::instance().clearForTesting(); }

    QWidget window;
};

} // namespace

TEST_F(OverlayTest, DimsTheWholeWindowAndOnlyAClickOutsideThePanelRemovesIt)
{
    auto& service = view::OverlayService::instance();
    QPointer<view::FullScreenOverlayWidget> overlay = service.showOverlay(&window, new QLabel(QStringLiteral("更新")));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(service.overlayEntries.size(), 1);
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_EQ(overlay->panel()->size(), QSize(300, 450));
    EXPECT_EQ(overlay->panel()->geometry().center(), window.rect().center());
    // The fade needs the event loop; 100 ms beyond its length lets dim() reach its end value of
    // 0.6.
    QTest::qWait(view::FullScreenOverlayWidget::fadeMs + 100);
    EXPECT_NEAR(overlay->dim(), 0.6, 1e-9);

    window.resize(1200, 800); // the overlay follows the window
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_EQ(overlay->panel()->geometry().center(), window.rect().center());

    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->panel()->geometry().center());
    // A widget given to deleteLater() stays until its event is delivered, so delivery is forced
    // here; otherwise the pointer would still be set even if the click had removed the overlay.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay);
    EXPECT_EQ(service.overlayEntries.size(), 1);

    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(overlay);
    EXPECT_TRUE(service.overlayEntries.isEmpty());
}

TEST_F(OverlayTest, RemovingOneOverlayKeepsTheOthers)
{
    auto& service = view::OverlayService::instance();
    auto* first = service.showOverlay(&window, new QLabel);
    auto* second = service.showOverlay(&window, new QLabel);
    service.removeOverlay(first);
    ASSERT_EQ(service.overlayEntries.size(), 1);
    EXPECT_EQ(service.overlayEntries.first(), second);
}

TEST_F(OverlayTest, BreathingStaysBetweenATenthAndFullOpacityAndReachesBoth)
{
    QLabel icon(&window);
    icon.show();
    view::breath(&icon, 60);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(icon.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Starting at the opposite ends lets the first sample set both.
    qreal low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        QTest::qWait(5);
        low = std::min(low, effect->opacity());
        high = std::max(high, effect->opacity());
    }
    EXPECT_GE(low, 0.1 - 1e-9);
    EXPECT_LE(high, 1.0 + 1e-9);
    // The samples cover at least 300 ms but need not fall on a turning point, so coming below 0.3
    // and above 0.8 is enough.
    EXPECT_LT(low, 0.3);
    EXPECT_GT(high, 0.8);
}

TEST_F(OverlayTest, ABreathingIconPulsesOnlyWhileActive)
{
    const QColor idle(Qt::gray), pulse(Qt::red);
    view::BreathingIcon icon(false, idle, pulse, QStringLiteral("refresh"), 50, &window);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    QTest::qWait(80);
    EXPECT_EQ(icon.currentColor(), idle);

    icon.setActive(true);
    bool sawPulse = false, sawTransparent = false;
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(5);
        // Qt::gray has a red of 160 and full alpha, so the idle colour satisfies neither test.
        sawPulse |= icon.currentColor().red() > 200 && icon.currentColor().alpha() > 200;
        sawTransparent |= icon.currentColor().alpha() < 60;
    }
    EXPECT_TRUE(sawPulse);
    EXPECT_TRUE(sawTransparent);

    icon.setActive(false);
    EXPECT_EQ(icon.currentColor(), idle);
    // Waiting again shows that no later timer step brings the pulse colour back.
    QTest::qWait(60);
    EXPECT_EQ(icon.currentColor(), idle);
}

TEST_F(OverlayTest, AToastWithoutADurationClosesAfterTwoSeconds)
{
    QPointer<view::Toast> toast =
        view::showToastFlat(QStringLiteral("提示"), QStringLiteral("已保存"), view::ToastKind::Success,
                            view::Toast::defaultDurationMs, &window);
    ASSERT_TRUE(toast);
    // Still visible after 1500 ms and deleted by about 4000, which brackets the two seconds.
    QTest::qWait(1500);
    EXPECT_TRUE(toast && toast->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 2500));
}
