#include "view/common/widget/card_painter.h"

#include "view/common/theme/custom_app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace orvane::view {

void paintCard(QWidget* widget, const QColor& fill, qreal radius)
{
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(path, fill);
    QColor border = CustomAppTheme::current().onSurface;
    border.setAlphaF(widget->property("cardShadow").toBool() ? 0.3f : 0.12f);
    p.setPen(border);
    p.drawPath(path);
}

void addCardShadow(QWidget* widget)
{
    // A graphics effect would render the card's translucent children black
    // on X11; a stronger border stands in for the shadow.
    widget->setProperty("cardShadow", true);
}

} // namespace orvane::view
