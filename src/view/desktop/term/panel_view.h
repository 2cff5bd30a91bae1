#pragma once

namespace orvane::view {

/// The views of the terminal page's side panel.
enum class PanelView { Monitor, Sftp, Snippets };

} // namespace orvane::view
