#include "view/common/widget/new_dialog.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace orvane::view;

// A dialog over a terminal must hide it: the panel is opaque in every form,
// and the frosted form keeps the tint it had over a plain page.
TEST(NewDialog, ThePanelIsOpaqueAndFrostedKeepsItsTintOverThePage)
{
    struct Case {
        QColor page;
        bool frosted;
        bool dark;
        QColor expected;
    };
    const Case cases[] = {
        {QColor(250, 250, 250), false, false, QColor(250, 250, 250)},
        {QColor(250, 250, 250, 40), false, false, QColor(250, 250, 250)},
        {QColor(0xf0, 0xf0, 0xf0), true, false, QColor(0xd9, 0xd9, 0xd9)},
        {QColor(0x20, 0x20, 0x28), true, true, QColor(0x28, 0x28, 0x32)},
    };
    for (const Case& c : cases) {
        const QColor panel = dialogPanelColor(c.page, c.frosted, c.dark);
        EXPECT_EQ(panel.alpha(), 255) << c.page.name().toStdString();
        EXPECT_NEAR(panel.red(), c.expected.red(), 2) << c.page.name().toStdString();
        EXPECT_NEAR(panel.blue(), c.expected.blue(), 2) << c.page.name().toStdString();
    }
}
