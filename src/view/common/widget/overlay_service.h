#pragma once

#include <QList>
#include <QPointer>
#include <QSize>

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

    /// How an overlay behaves.
    struct Options {
        /// Empty for the standard panel of `FullScreenOverlayWidget`.
        QSize panelSize;
        /// A click on the dimmed area removes the overlay.
        bool dismissOnOutsideClick = true;
    };

    /// Lays a full-screen overlay over the window of `context` with
    /// `content` in its panel (the overlay takes ownership) and remembers it.
    FullScreenOverlayWidget* showOverlay(QWidget* context, QWidget* content, const Options& options);
    FullScreenOverlayWidget* showOverlay(QWidget* context, QWidget* content)
    {
        return showOverlay(context, content, Options());
    }
    /// Takes `entry` off the screen and out of `overlayEntries`.
    void removeOverlay(FullScreenOverlayWidget* entry);
};

} // namespace orvane::view
