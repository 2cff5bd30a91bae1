/*
 * Lays out a column of line edits in a 300 by 200 scroll area, then checks the bar, the wheel, the
 * focus and a change of panel in one window. The steps build on one another, as the scroll
 * position carries over.
 */
#include "view/common/widget/clip_scroll_area.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using orvane::view::ClipScrollArea;

namespace {

/// A column of `count` fields 40 pixels high.
QWidget* column(int count, QList<QLineEdit*>* fields)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* field = new QLineEdit(content);
        field->setFixedHeight(40);
        layout->addWidget(field);
        fields->append(field);
    }
    return content;
}

} // namespace

TEST(ClipScrollArea, ATallPanelScrollsByWheelAndFollowsTheFocusAShortOneFills)
{
    QWidget window;
    window.resize(300, 200);
    auto* area = new ClipScrollArea(&window);
    area->setGeometry(0, 0, 300, 200);
    QList<QLineEdit*> fields;
    area->setWidget(column(10, &fields));
    window.show();
    QApplication::processEvents();
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // Ten fields of 40 pixels make 400, less the 200 in view.
    EXPECT_EQ(bar->maximum(), 400 - 200);
    EXPECT_LT(area->widget()->width(), 300) << "room for the bar";

    QWheelEvent wheel(QPointF(50, 50), area->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    // One wheel step of 120 moves the bar by 120 and the panel up by as much.
    EXPECT_EQ(bar->value(), 120);
    EXPECT_EQ(area->widget()->y(), -120);

    window.activateWindow();
    fields.last()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last field comes into view";
    fields.first()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);

    // Starting from a scrolled place shows that the new panel is laid out from the top and not at
    // -50.
    bar->setValue(50);
    QList<QLineEdit*> few;
    area->setWidget(column(2, &few)); // the old panel goes
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(area->widget()->geometry(), QRect(0, 0, 300, 200));
    // 2 and not 12: the ten fields of the old panel are no longer below the area.
    EXPECT_EQ(area->findChildren<QLineEdit*>().size(), 2);
}
