#pragma once

namespace orvane::view {

/// Registers the SFTP browser as the side panel's SFTP view and shows the
/// transfers' outcomes as toasts. Called once at start-up.
void wireSftp();

} // namespace orvane::view
