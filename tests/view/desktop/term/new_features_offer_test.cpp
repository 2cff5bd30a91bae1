/*
 * Checks that building a terminal page brings up the new-features carousel, and that after a
 * successful put() the next page opens without it.
 */
#include "core/logic/service_fixture.h"
#include "view/common/widget/new_features_carousel.h"
#include "view/desktop/term/term_page.h"
#include "view/desktop/term/term_wiring.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

class NewFeaturesOffer : public test::ServiceFixture {
protected:
    static view::NewFeaturesDialog* openDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A closed dialog may still be in the list for a while, so visibility decides whether
            // it counts as open.
            if (auto* dialog = qobject_cast<view::NewFeaturesDialog*>(w); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(NewFeaturesOffer, ATerminalPageOffersTheCarouselUntilTheReleaseIsRecordedAsSeen)
{
    view::wireTerminals();
    {
        view::TermPage page;
        // Looked for after pending events have run, so an offer queued by the constructor counts
        // too.
        QCoreApplication::processEvents();
        view::NewFeaturesDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->pageCount(), 3);
        dialog->close();
    }
    ASSERT_TRUE(core::HiveHelper::instance().put().ok());
    view::TermPage page;
    QCoreApplication::processEvents();
    EXPECT_EQ(openDialog(), nullptr);
}
