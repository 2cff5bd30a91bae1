#pragma once

#include "platform/terminal/terminal_key.h"

#include <QByteArray>

#include <cstdint>

namespace orvane::platform {

/// Which mouse events the program asked for (DEC private modes 9, 1000,
/// 1002 and 1003; the last one set wins, resetting it turns reporting off).
enum class MouseTracking : std::uint8_t {
    Off,
    X10,          ///< 9: button presses only, no modifiers
    Normal,       ///< 1000: presses and releases (the wheel as presses)
    ButtonMotion, ///< 1002: also motion while a button is held
    AnyMotion,    ///< 1003: also motion with no button held
};

/// How reports are written (modes 1005, 1006, 1015; none set = the X10 bytes).
enum class MouseEncoding : std::uint8_t { Default, Utf8, Sgr, Urxvt };

struct MouseModes {
    MouseTracking tracking = MouseTracking::Off;
    MouseEncoding encoding = MouseEncoding::Default;
    friend bool operator==(const MouseModes&, const MouseModes&) = default;
};

enum class MouseButton : std::uint8_t { None, Left, Middle, Right, WheelUp, WheelDown, WheelLeft, WheelRight };
enum class MouseAction : std::uint8_t { Press, Release, Move };

/// One mouse event over the grid. `col` and `row` count from 0; `button` is
/// the button pressed or released, or for a move the button held (None
/// when no button is down).
struct MouseEvent {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int col = 0;
    int row = 0;
    KeyModifiers modifiers = KeyModifiers::None;
};

/// The bytes xterm sends for `event` under `modes`, or empty when the
/// program did not ask for this kind of event (or, in the X10 byte encoding,
/// the position is beyond what it can carry).
QByteArray encodeMouseReport(const MouseModes& modes, const MouseEvent& event);

/// Whether a wheel or button event would be reported at all under `modes`.
inline bool mouseReported(const MouseModes& modes)
{
    return modes.tracking != MouseTracking::Off;
}

/// The focus report of mode 1004: CSI I on gaining focus, CSI O on losing it.
inline QByteArray encodeFocusReport(bool focused)
{
    return focused ? QByteArrayLiteral("\x1b[I") : QByteArrayLiteral("\x1b[O");
}

} // namespace orvane::platform
