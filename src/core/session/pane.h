#pragma once

namespace orvane::core {

/// The two panes of the terminal page sessions open in.
enum class Pane { Main, Split };

} // namespace orvane::core
