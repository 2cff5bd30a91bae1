#pragma once

namespace orvane::view {

/// Joins the cloud client to the window (called at start-up): the sign-in
/// pages under "/login", the account dialog, the "401" toast and the way to
/// the sign-in page, the sync password dialogs, the automatic sync's toasts
/// and the upload before quitting.
void wireCloud();

/// The longest the window waits for the upload before quitting.
inline constexpr int quitUploadLimitMs = 10000;

} // namespace orvane::view
