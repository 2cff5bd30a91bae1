#pragma once

#include "view/common/widget/card_overlay.h"

#include <QPointer>

class QToolButton;
class QVariantAnimation;

namespace orvane::view {

class ClipScrollArea;
class ShortcutWidget;

/// The shortcut overlay: an 800-wide card, horizontally centred over the
/// window, whose height animates to `TermState::overlayHeight` (0 hides it);
/// a close cross at the top right and the shortcut panel. Created on the
/// first request and kept; every request rebuilds it and gives it the focus.
class ShortcutOverlay : public CardOverlay {
    Q_OBJECT
public:
    static constexpr int overlayWidth = 800;
    static constexpr int animationMs = 200;

    /// Creates the overlay over `window` on the first call, then rebuilds and focuses it.
    static ShortcutOverlay* show(QWidget* window);
    /// The overlay if it exists.
    static ShortcutOverlay* current();

    explicit ShortcutOverlay(QWidget* window);
    ShortcutWidget* panel() const { return m_panel; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void relayout() override { place(m_height); }
    /// Escape asks the overlay to hide (its height animates to 0).
    void dismiss() override;

private:
    void rebuild();
    void animateTo(double height);
    void place(double height);

    ClipScrollArea* m_scroll = nullptr;
    ShortcutWidget* m_panel = nullptr;
    QToolButton* m_close = nullptr;
    QVariantAnimation* m_animation = nullptr;
    double m_height = 0;
    static QPointer<ShortcutOverlay> s_current;
};

} // namespace orvane::view
