#pragma once

namespace orvane::core {

/// The automatic cloud sync check that ends each change of a catalogue:
/// when the setting `sync_time` is "on change",
/// starts the backup upload through `CloudClientHooks` without waiting for
/// it. True when an upload was started. Never fails its caller.
bool autoSyncCloud();

} // namespace orvane::core
