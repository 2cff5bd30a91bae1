#pragma once

#include "core/common/theme/term_color_scheme.h"

namespace orvane::core {

/// The colours of the session log viewer's replay terminal, derived from
/// the application theme: the common ANSI palette, the foreground white or
/// black at reading opacity, the page's background behind it.
TerminalColorScheme replayScheme(bool dark, std::uint32_t pageBackground);

} // namespace orvane::core
