#pragma once

class QVariantAnimation;
class QWidget;

namespace orvane::view {

/// Makes `icon` pulse in opacity for as long as it lives: a value runs from
/// 0 to 1 and back, each way taking `periodMs`, and the icon is drawn at
/// opacity 0.1 + 0.9 × value. The animation pauses while the icon is hidden.
/// Returns the animation (owned by the icon).
QVariantAnimation* breath(QWidget* icon, int periodMs);

} // namespace orvane::view
