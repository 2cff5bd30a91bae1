#pragma once

#include <cstdint>

namespace orvane::platform {

/// The keys `TerminalEmulator::keyPress` encodes as xterm does: the ones
/// that send an escape sequence or a control character rather than text.
enum class TerminalKey : std::uint16_t {
    Enter,
    Tab,
    Backspace,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    /// F1; the function keys up to `kMaxFunctionKey` follow it in order,
    /// reached with `functionKey`.
    F1 = 0x100,
};

/// The highest function key number a keyboard reports (F35).
inline constexpr int kMaxFunctionKey = 35;

/// Function key `number`, 1 to `kMaxFunctionKey`.
constexpr TerminalKey functionKey(int number)
{
    return TerminalKey(int(TerminalKey::F1) + number - 1);
}

/// The modifiers held with a key, combined with `|`.
enum class KeyModifiers : std::uint8_t {
    None = 0,
    Shift = 1 << 0,
    Alt = 1 << 1,
    Ctrl = 1 << 2,
};

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b)
{
    return KeyModifiers(std::uint8_t(a) | std::uint8_t(b));
}

constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b)
{
    return KeyModifiers(std::uint8_t(a) & std::uint8_t(b));
}

/// `set` without the modifiers in `removed`.
constexpr KeyModifiers without(KeyModifiers set, KeyModifiers removed)
{
    return KeyModifiers(std::uint8_t(set) & ~std::uint8_t(removed));
}

/// True when `set` holds any of the modifiers in `wanted`.
constexpr bool hasAny(KeyModifiers set, KeyModifiers wanted)
{
    return (set & wanted) != KeyModifiers::None;
}

} // namespace orvane::platform
