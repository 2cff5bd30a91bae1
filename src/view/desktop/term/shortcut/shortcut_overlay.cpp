/*
 * Slides the shortcut card in and out over the window. The wanted height lives in TermLogic's
 * overlayHeight: the close button and dismiss() set it to 0, its change signal starts the
 * animation, and each animation step goes through place(), which sets geometry and visibility.
 * Code that wants to open or close the card should change that state, since m_height is just the
 * height reached so far.
 */
#include "view/desktop/term/shortcut/shortcut_overlay.h"

#include "view/common/icons/icons.h"
#include "view/common/widget/clip_scroll_area.h"
#include "view/desktop/term/shortcut/shortcut_widget.h"
#include "view/desktop/term/term_logic.h"

#include <QEasingCurve>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QCoreApplication>

namespace orvane::view {

// Turns null when the overlay is destroyed with its parent window, so the next show() creates a
// new one.
QPointer<ShortcutOverlay> ShortcutOverlay::s_current;

ShortcutOverlay* ShortcutOverlay::current()
{
    return s_current.data();
}

// The window matters just for creation: without an overlay a null window returns null, and an
// existing overlay stays on its first window.
ShortcutOverlay* ShortcutOverlay::show(QWidget* window)
{
    if (!s_current) {
        if (!window)
            return nullptr;
        s_current = new ShortcutOverlay(window);
    }
    s_current->rebuild();
    return s_current.data();
}

ShortcutOverlay::ShortcutOverlay(QWidget* window) : CardOverlay(window, 0.97)
{
    setObjectName(QStringLiteral("ShortcutOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 12, 20);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addStretch();
    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setIcon(Icons::icon(QStringLiteral("close"), palette().color(QPalette::WindowText), 18));
    m_close->setAccessibleName(QCoreApplication::translate("ShortcutOverlay", "关闭"));
    m_close->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_close);
    layout->addLayout(header);
    // Not a scroll area: its viewport kept the card's own background from
    // being painted behind the panel, so the terminal below showed through.
    m_scroll = new ClipScrollArea(this);
    m_panel = new ShortcutWidget;
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(m_panel);
    layout->addWidget(m_scroll, 1);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { place(v.toDouble()); });

    TermLogic& logic = TermLogic::instance();
    connect(m_close, &QToolButton::clicked, this, [] { TermLogic::instance().state.overlayHeight.set(0); });
    connect(&logic.state.overlayHeight, &platform::ObservableBase::changed, this,
            [this] { animateTo(TermLogic::instance().state.overlayHeight.value()); });
    // Starts hidden, then catches up with a height set before the signal was connected.
    place(0);
    animateTo(logic.state.overlayHeight.value());
}

void ShortcutOverlay::rebuild()
{
    m_panel->updateGeometry();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void ShortcutOverlay::animateTo(double height)
{
    m_animation->stop();
    // Starts from the height reached so far, so reversing halfway does not jump.
    m_animation->setStartValue(m_height);
    m_animation->setEndValue(height);
    if (height > 0) {
        // Qualified because the static show(QWidget*) hides the inherited one.
        QWidget::show();
        raise();
    }
    m_animation->start();
}

void ShortcutOverlay::place(double height)
{
    m_height = height;
    const QWidget* window = parentWidget();
    const int h = int(height);
    // Bottom edge at (window height − 0.6 × window height) / 2 above the window's bottom.
    const int bottom = window->height() - int((window->height() - 0.6 * window->height()) / 2);
    // A window narrower than 800 limits the card to its own width.
    const int w = std::min(overlayWidth, window->width());
    setGeometry((window->width() - w) / 2, bottom - h, w, h);
    setVisible(h > 0);
}

void ShortcutOverlay::dismiss()
{
    TermLogic::instance().state.overlayHeight.set(0);
}

} // namespace orvane::view
