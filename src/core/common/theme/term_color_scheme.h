#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace orvane::core {

/// A terminal colour scheme: 23 ARGB slots. The 16 ANSI colours are
/// `ansi[0..15]` (black, red, green, yellow, blue, magenta, cyan, white, then
/// the bright ones).
struct TerminalColorScheme {
    std::uint32_t cursor = 0;
    std::uint32_t selection = 0;
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    std::array<std::uint32_t, 16> ansi{};
    std::uint32_t searchHitBackground = 0;
    std::uint32_t searchHitBackgroundCurrent = 0;
    std::uint32_t searchHitForeground = 0;
    /// Whether bold text in colours 0–7 is drawn in their bright variants
    /// (8–15), as xterm does. Off for schemes whose bright slots are other
    /// hues or greys rather than brighter versions (Solarized's bright
    /// colours are its base tones), where bold would change the colour.
    bool boldIsBright = true;

    /// The ARGB colour of palette entry `index` (0..255): the 16 scheme
    /// colours, the 6×6×6 cube and the grey ramp of xterm.
    std::uint32_t paletteColor(int index) const;

    /// The slots in their stored order (cursor, selection, foreground,
    /// background, 16 ANSI colours, the three search slots).
    std::array<std::uint32_t, 23> slotValues() const;
    static TerminalColorScheme fromSlots(const std::array<std::uint32_t, 23>& values);

    friend bool operator==(const TerminalColorScheme&, const TerminalColorScheme&) = default;
};

} // namespace orvane::core
