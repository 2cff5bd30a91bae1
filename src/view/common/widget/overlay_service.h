#pragma once

#include <QList>
#include <QPointer>

class QWidget;

namespace orvane::view {

class FullScreenOverlayWidget;

/// Shows panels above everything in a window (the update notice) and keeps
/// the list of overlays on screen.
class OverlayService {
public:
    static OverlayService& instance();

    /// The overlays currently shown, oldest first.
    QList<QPointer<FullScreenOverlayWidget>> overlayEntries;

    /// Lays a full-screen overlay over the window of `context` with
    /// `content` in its panel (the overlay takes ownership) and remembers it.
    /// A click on the dimmed area removes it.
    FullScreenOverlayWidget* showOverlay(QWidget* context, QWidget* content);
    /// Takes `entry` off the screen and out of `overlayEntries`.
    void removeOverlay(FullScreenOverlayWidget* entry);
};

} // namespace orvane::view
