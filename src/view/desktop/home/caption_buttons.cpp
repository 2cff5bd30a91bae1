/*
 * Draws the three window buttons as a single fixed-size widget and reports clicks as signals,
 * leaving the window changes to the receiver. `buttonAt` maps a point to an index that painting,
 * hovering and clicking share: 0 minimizes, 1 toggles maximized, 2 closes, and -1 means none.
 */
#include "view/desktop/home/caption_buttons.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvane::view {

namespace {
constexpr int kButtonWidth = 46;
}

CaptionButtons::CaptionButtons(QWidget* parent) : QWidget(parent)
{
    setFixedSize(3 * kButtonWidth, 30);
    // Without tracking, move events would arrive just while a mouse button is held, and hovering
    // would not highlight.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CaptionButtons::setDarkStyle(bool dark)
{
    m_dark = dark;
    update();
}

int CaptionButtons::buttonAt(const QPoint& pos) const
{
    // Must precede the division: x = -10 divided by 46 truncates to 0 and would count as minimize.
    // Inside, 0 to 45 gives 0, 46 to 91 gives 1, and 92 to 137 gives 2.
    if (!rect().contains(pos))
        return -1;
    return pos.x() / kButtonWidth;
}

void CaptionButtons::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor ink = AppColors::ink(m_dark);
    const bool maximized = window()->isMaximized();
    const QString names[3] = {QStringLiteral("minimize"),
                              maximized ? QStringLiteral("restore") : QStringLiteral("maximize"),
                              QStringLiteral("close")};
    for (int i = 0; i < 3; ++i) {
        const QRect r(i * kButtonWidth, 0, kButtonWidth, height());
        if (i == m_hover)
            p.fillRect(r, i == 2 ? AppColors::color(AppColors::closeHover) : QColor(ink.red(), ink.green(), ink.blue(), 30));
        const QColor color = (i == m_hover && i == 2) ? AppColors::color(AppColors::onAccent) : ink;
        p.drawPixmap(r.center().x() - 7, r.center().y() - 7, Icons::pixmap(names[i], color, 14, devicePixelRatioF()));
    }
}

void CaptionButtons::mouseMoveEvent(QMouseEvent* event)
{
    const int hover = buttonAt(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void CaptionButtons::leaveEvent(QEvent*)
{
    m_hover = -1;
    update();
}

void CaptionButtons::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // never start a window drag from the buttons
}

void CaptionButtons::mouseReleaseEvent(QMouseEvent* event)
{
    // The release position decides, so sliding off the buttons before letting go yields -1 and
    // emits nothing.
    switch (buttonAt(event->position().toPoint())) {
    case 0: emit minimizeRequested(); break;
    case 1: emit maximizeToggled(); break;
    case 2: emit closeRequested(); break;
    default: break;
    }
}

} // namespace orvane::view
