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
    border.setAlphaF(0.12f);
    p.setPen(border);
    p.drawPath(path);
}

void addCardShadow(QWidget* widget)
{
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 90));
    widget->setGraphicsEffect(shadow);
}

} // namespace orvane::view
