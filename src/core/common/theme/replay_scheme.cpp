/*
 * Builds the replay terminal's colours from fixed values and two inputs: `dark` affects just the
 * foreground, and the caller's colour becomes the background unchanged.
 */
#include "core/common/theme/replay_scheme.h"

namespace orvane::core {

TerminalColorScheme replayScheme(bool dark, std::uint32_t pageBackground)
{
    TerminalColorScheme scheme;
    scheme.cursor = 0xAAAEAFAD;
    // Black at half opacity with its brightness raised by half.
    scheme.selection = 0x80000000;
    // Alpha is the top byte: 0xCC is 80% white, 0xDE about 87% black.
    scheme.foreground = dark ? 0xCCFFFFFF : 0xDE000000;
    scheme.background = pageBackground;
    scheme.ansi = {0xFF000000, 0xFFCD3131, 0xFF0DBC79, 0xFFE5E510, 0xFF2472C8, 0xFFBC3FBC, 0xFF11A8CD, 0xFFE5E5E5,
                   0xFF666666, 0xFFF14C4C, 0xFF23D18B, 0xFFF5F543, 0xFF3B8EEA, 0xFFD670D6, 0xFF29B8DB, 0xFFFFFFFF};
    scheme.searchHitBackground = 0xFFFFFF2B;
    scheme.searchHitBackgroundCurrent = 0xFF31FF26;
    scheme.searchHitForeground = 0xFF000000;
    return scheme;
}

} // namespace orvane::core
