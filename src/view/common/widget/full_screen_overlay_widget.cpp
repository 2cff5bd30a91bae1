/*
 * Covers a window with a child widget that dims it and centres a fixed-size panel holding the
 * caller's content. The constructor does the whole set-up and shows the layer at once, after which
 * an animation drives the dimming and an event filter on the window keeps the geometry in step. A
 * click outside the panel only emits a signal, so removing the layer is left to whoever listens.
 */
#include "view/common/widget/full_screen_overlay_widget.h"

#include "view/common/theme/app_colors.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orvane::view {

FullScreenOverlayWidget::FullScreenOverlayWidget(QWidget* window, QWidget* content, QSize panel)
    : QWidget(window), m_panelSize(panel)
{
    setObjectName(QStringLiteral("FullScreenOverlay"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("OverlayPanel"));
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setFixedSize(m_panelSize);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    // The panel's corners are rounded by clipping its content.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_panelSize)), 16, 16);
    // The mask is computed once, which works because the panel's size is fixed; resizing the panel
    // would need a new mask.
    m_panel->setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(fadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(0.6);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_dim = value.toDouble();
        update();
    });
    window->installEventFilter(this);
    place();
    // A child created after its parent is visible stays hidden until shown explicitly.
    show();
    raise();
    m_fade->start();
}

bool FullScreenOverlayWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Returning false lets the window handle its own resize as well.
    return false;
}

void FullScreenOverlayWidget::place()
{
    setGeometry(parentWidget()->rect());
    // An 800 × 600 window with a 300 × 450 panel puts the panel at (250, 75).
    m_panel->move((width() - m_panelSize.width()) / 2, (height() - m_panelSize.height()) / 2);
}

void FullScreenOverlayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // At the end of the fade 0.6 gives an alpha of 153.
    painter.fillRect(rect(), AppColors::shadow(qRound(255 * m_dim)));
}

void FullScreenOverlayWidget::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the panel reach its children first; what arrives here is
    // a click on the dimmed area or on the panel's own empty space.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        emit dismissRequested();
    // Accepting in both cases keeps the click from passing on to the window underneath.
    event->accept();
}

} // namespace orvane::view
