#include "view/desktop/term/fast_connection/quick_connect_overlay.h"

#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/card_painter.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/fast_connection/fast_connection.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane::view {

QuickConnectOverlay* QuickConnectOverlay::open(QWidget* window)
{
    if (!window)
        window = toastHost();
    if (!window)
        return nullptr;
    auto* overlay = new QuickConnectOverlay(window);
    overlay->show();
    overlay->raise();
    overlay->m_panel->setFocus(Qt::PopupFocusReason);
    return overlay;
}

QuickConnectOverlay::QuickConnectOverlay(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("QuickConnectOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_panel = new FastConnection(this);
    layout->addWidget(m_panel);
    setFocusProxy(m_panel);
    addCardShadow(this);
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &QuickConnectOverlay::onFocusChanged);
    place();
}

void QuickConnectOverlay::place()
{
    const QWidget* window = parentWidget();
    const QSize size(500, window->height() / 2);
    setGeometry(QRect(QPoint((window->width() - size.width()) / 2, (window->height() - size.height()) / 2), size));
}

void QuickConnectOverlay::onFocusChanged(QWidget*, QWidget* now)
{
    // Gone as soon as the focus is somewhere else (a click outside, another
    // window, a new terminal tab taking the focus).
    if (now != this && !isAncestorOf(now))
        close();
}

void QuickConnectOverlay::paintEvent(QPaintEvent*)
{
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.96f);
    paintCard(this, fill);
}

void QuickConnectOverlay::mousePressEvent(QMouseEvent* event)
{
    m_panel->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void QuickConnectOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool QuickConnectOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
