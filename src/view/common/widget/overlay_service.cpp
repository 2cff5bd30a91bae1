/*
 * Puts a new overlay over the window that contains the given widget and records it in one shared
 * list. When outside clicks may dismiss it, the overlay's own signal leads back to removeOverlay,
 * the same path a direct caller takes.
 */
#include "view/common/widget/overlay_service.h"

#include "platform/registry/registry.h"
#include "view/common/widget/full_screen_overlay_widget.h"

#include <QWidget>

namespace orvane::view {

OverlayService& OverlayService::instance()
{
    return platform::Registry::instance().get<OverlayService>();
}

FullScreenOverlayWidget* OverlayService::showOverlay(QWidget* context, QWidget* content, const Options& options)
{
    const QSize panel = options.panelSize.isEmpty() ? FullScreenOverlayWidget::panelSize : options.panelSize;
    auto* overlay = new FullScreenOverlayWidget(context->window(), content, panel);
    if (options.dismissOnOutsideClick) {
        QObject::connect(overlay, &FullScreenOverlayWidget::dismissRequested, overlay,
                         [this, overlay] { removeOverlay(overlay); });
    }
    overlayEntries.append(overlay);
    return overlay;
}

void OverlayService::removeOverlay(FullScreenOverlayWidget* entry)
{
    // Entries whose overlay was already destroyed have become null and are swept out too.
    overlayEntries.removeIf([entry](const QPointer<FullScreenOverlayWidget>& e) { return !e || e == entry; });
    if (entry) {
        entry->hide();
        // Deferred, because this can run inside the overlay's own dismissRequested signal.
        entry->deleteLater();
    }
}

} // namespace orvane::view
