#pragma once

class QWidget;

namespace orvane::view {

/// Tells the user, as a lasting warning over `window`, of every box whose
/// opening set records aside: how many, and the folder that keeps them
/// (with the command that brings intact ones back). Boxes opened before the
/// call are told at once, later ones as they open.
void watchStoreDamage(QWidget* window);

} // namespace orvane::view
