#pragma once

namespace orvane::view {

/// Registers the notes page under "/note" (called once at start-up).
void wireNotes();

} // namespace orvane::view
