#pragma once

namespace orvane::view {

/// Plugs the server monitor into the terminal page at start-up: the
/// monitor view of the side panel, the status bar, and the status bar
/// entries whose features the terminal page has (batch run, shortcut keys,
/// reconnect, commands).
void wireMonitor();

} // namespace orvane::view
