#pragma once

namespace orvane::core {

/// The automatic cloud sync check that ends each change of a catalogue:
/// when the setting `sync_time` is "on change",
/// tells the installed `CloudService`, which uploads a backup once changes
/// have stopped for a moment. True when it was told. Never fails its caller.
bool autoSyncCloud();

} // namespace orvane::core
