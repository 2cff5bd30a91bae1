#pragma once

namespace orvane::view {

/// Registers the settings page under "/setting" and the update check's
/// dialog; checks for updates once the window is up (called at start-up).
void wireSettings();

} // namespace orvane::view
