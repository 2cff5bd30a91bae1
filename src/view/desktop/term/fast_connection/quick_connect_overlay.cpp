/*
 * Shows the quick-connect panel as a card centred over a window and closes it once the keyboard
 * focus leaves the card. `open` creates, shows and then focuses it; from then on the application's
 * focus signal decides how long it lives.
 */
#include "view/desktop/term/fast_connection/quick_connect_overlay.h"

#include "view/common/widget/toast.h"
#include "view/desktop/term/fast_connection/fast_connection.h"

#include <QApplication>
#include <QVBoxLayout>

namespace orvane::view {

// Returns null when there is neither a given window nor a main window. The overlay deletes itself
// on close, so callers must not keep the pointer for long.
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

QuickConnectOverlay::QuickConnectOverlay(QWidget* window) : CardOverlay(window, 0.96)
{
    setObjectName(QStringLiteral("QuickConnectOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A click on the card's own margin must keep the focus inside, or it could count as leaving
    // and close the card.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_panel = new FastConnection(this);
    layout->addWidget(m_panel);
    setFocusProxy(m_panel);
    connect(qApp, &QApplication::focusChanged, this, &QuickConnectOverlay::onFocusChanged);
    relayout();
}

// In a window of 1200 by 800 the card measures 500 by 400 and sits at (350, 200).
void QuickConnectOverlay::relayout()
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

QWidget* QuickConnectOverlay::focusTarget()
{
    return m_panel;
}

} // namespace orvane::view
