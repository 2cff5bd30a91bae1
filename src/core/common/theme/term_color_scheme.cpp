/*
 * Resolves terminal colour indexes to ARGB values and converts a scheme to and from a flat array
 * of 23 slots. Both conversions must use the same slot order, or colours change places on a round
 * trip.
 */
#include "core/common/theme/term_color_scheme.h"

namespace orvane::core {

std::uint32_t TerminalColorScheme::paletteColor(int index) const
{
    // Indexes outside 0..255 give the foreground.
    if (index < 0)
        return foreground;
    if (index < 16)
        return ansi[std::size_t(index)];
    if (index < 232) {
        static constexpr std::uint32_t levels[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        // Base-6 digits of `i` select red, green and blue: index 196 gives 180, digits 5, 0, 0, so
        // 0xFFFF0000.
        return 0xFF000000u | (levels[i / 36] << 16) | (levels[(i / 6) % 6] << 8) | levels[i % 6];
    }
    if (index < 256) {
        // Runs from 8 at index 232 to 238 at 255.
        const std::uint32_t grey = std::uint32_t(8 + (index - 232) * 10);
        return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    }
    return foreground;
}

std::array<std::uint32_t, 23> TerminalColorScheme::slotValues() const
{
    std::array<std::uint32_t, 23> s{};
    s[0] = cursor;
    s[1] = selection;
    s[2] = foreground;
    s[3] = background;
    for (std::size_t i = 0; i < 16; ++i)
        s[4 + i] = ansi[i];
    s[20] = searchHitBackground;
    s[21] = searchHitBackgroundCurrent;
    s[22] = searchHitForeground;
    return s;
}

TerminalColorScheme TerminalColorScheme::fromSlots(const std::array<std::uint32_t, 23>& s)
{
    TerminalColorScheme scheme;
    scheme.cursor = s[0];
    scheme.selection = s[1];
    scheme.foreground = s[2];
    scheme.background = s[3];
    for (std::size_t i = 0; i < 16; ++i)
        scheme.ansi[i] = s[4 + i];
    scheme.searchHitBackground = s[20];
    scheme.searchHitBackgroundCurrent = s[21];
    scheme.searchHitForeground = s[22];
    return scheme;
}

} // namespace orvane::core
