#include "view/desktop/hosts/empty_hosts_view.h"

#include "core/common/theme/theme_color_controller.h"
#include "view/common/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <QCoreApplication>

namespace orvane::view {

EmptyHostsView::EmptyHostsView(QWidget* parent) : QWidget(parent), m_float(new QVariantAnimation(this))
{
    setMinimumSize(300, 340);
    m_float->setStartValue(0.0);
    m_float->setEndValue(2 * M_PI);
    m_float->setDuration(3200);
    // Loops without end. Start and end are a full circle apart, so the sine is 0 at both and the
    // restart does not jump.
    m_float->setLoopCount(-1);
    // For example, phase 0.05 gives 0.4, which rounds to 0 and paints nothing; phase 0.07 gives
    // 0.56, which rounds to 1 and repaints.
    connect(m_float, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The picture moves by whole pixels: repaint only when it would
        // look different (about ten frames a second instead of sixty).
        const int before = int(std::lround(8 * std::sin(m_phase)));
        m_phase = v.toDouble();
        if (int(std::lround(8 * std::sin(m_phase))) != before)
            update();
    });
}

void EmptyHostsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_float->start();
}

void EmptyHostsView::hideEvent(QHideEvent* event)
{
    m_float->stop();
    QWidget::hideEvent(event);
}

void EmptyHostsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor primary = QColor::fromRgba(core::ThemeColorController::primary);
    const QRectF art((width() - 300) / 2.0, 0, 300, 300);
    const qreal lift = qreal(std::lround(8 * std::sin(m_phase)));

    // Shadow under the rack, smaller while it floats higher.
    QColor shadow = text;
    shadow.setAlphaF(0.08f);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    const qreal shadowWidth = 150 - lift * 2;
    p.drawEllipse(QRectF(art.center().x() - shadowWidth / 2, art.top() + 248, shadowWidth, 16));

    // Rack: three empty drawers, the lowest one half open.
    const QRectF rack(art.center().x() - 80, art.top() + 60 - lift, 160, 170);
    QColor body = primary;
    body.setAlphaF(0.12f);
    QColor edge = primary;
    edge.setAlphaF(0.7f);
    p.setBrush(body);
    p.setPen(QPen(edge, 2));
    p.drawRoundedRect(rack, 14, 14);
    for (int i = 0; i < 3; ++i) {
        QRectF drawer(rack.left() + 16, rack.top() + 16 + i * 50, rack.width() - 32, 38);
        if (i == 2)
            drawer.translate(0, 6);
        QColor fill = palette().color(QPalette::Base);
        p.setBrush(fill);
        p.setPen(QPen(edge, 1.6));
        p.drawRoundedRect(drawer, 8, 8);
        p.setBrush(i == 0 ? AppColors::color(AppColors::serverLamp) : shadow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(drawer.left() + 16, drawer.center().y()), 4, 4);
        QColor slot = text;
        slot.setAlphaF(0.18f);
        p.setPen(QPen(slot, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(drawer.left() + 32, drawer.center().y()), QPointF(drawer.right() - 18, drawer.center().y()));
    }
    // A small plus badge: "add one".
    const QPointF badge(rack.right() - 4, rack.top() + 4);
    p.setPen(Qt::NoPen);
    p.setBrush(primary);
    p.drawEllipse(badge, 18, 18);
    p.setPen(QPen(AppColors::color(AppColors::onAccent), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(badge + QPointF(-8, 0), badge + QPointF(8, 0));
    p.drawLine(badge + QPointF(0, -8), badge + QPointF(0, 8));

    QFont f = font();
    f.setPixelSize(16);
    p.setFont(f);
    QColor caption = text;
    caption.setAlphaF(0.6f);
    p.setPen(caption);
    p.drawText(QRectF(0, art.bottom() + 4, width(), 30), Qt::AlignCenter, QCoreApplication::translate("EmptyHostsView", "暂无主机"));
}

} // namespace orvane::view
