#include "platform/terminal/mouse_report.h"

namespace orvane::platform {

namespace {

// The button part of the report: 0–2 for the buttons, 64–67 for the wheel.
int buttonCode(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return 0;
    case MouseButton::Middle: return 1;
    case MouseButton::Right: return 2;
    case MouseButton::WheelUp: return 64;
    case MouseButton::WheelDown: return 65;
    case MouseButton::WheelLeft: return 66;
    case MouseButton::WheelRight: return 67;
    case MouseButton::None: break;
    }
    return 3; // no button (motion) or a release in the encodings that cannot name it
}

bool isWheel(MouseButton button)
{
    return button >= MouseButton::WheelUp;
}

// A coordinate or button byte of the UTF-8 encoding (1005): the value plus 32
// as one UTF-8 character, at most 2047.
bool appendUtf8(QByteArray& out, int value)
{
    if (value < 0x80) {
        out.append(char(value));
        return true;
    }
    if (value < 0x800) {
        out.append(char(0xC0 | (value >> 6)));
        out.append(char(0x80 | (value & 0x3F)));
        return true;
    }
    return false;
}

} // namespace

QByteArray encodeMouseReport(const MouseModes& modes, const MouseEvent& event)
{
    const MouseTracking tracking = modes.tracking;
    if (tracking == MouseTracking::Off)
        return {};
    switch (event.action) {
    case MouseAction::Press:
        if (event.button == MouseButton::None)
            return {};
        break;
    case MouseAction::Release:
        // X10 reports presses only; the wheel has no releases.
        if (tracking == MouseTracking::X10 || isWheel(event.button) || event.button == MouseButton::None)
            return {};
        break;
    case MouseAction::Move:
        if (tracking == MouseTracking::AnyMotion)
            break;
        if (tracking == MouseTracking::ButtonMotion && event.button != MouseButton::None && !isWheel(event.button))
            break;
        return {};
    }

    int code = buttonCode(event.button);
    if (event.action == MouseAction::Move)
        code += 32;
    if (tracking != MouseTracking::X10) {
        if (hasAny(event.modifiers, KeyModifiers::Shift))
            code += 4;
        if (hasAny(event.modifiers, KeyModifiers::Alt))
            code += 8;
        if (hasAny(event.modifiers, KeyModifiers::Ctrl))
            code += 16;
    }
    const int x = event.col + 1;
    const int y = event.row + 1;
    if (x < 1 || y < 1)
        return {};

    QByteArray out;
    switch (modes.encoding) {
    case MouseEncoding::Sgr: {
        // The release names its button, and the final letter tells press from release.
        out = "\x1b[<" + QByteArray::number(code) + ';' + QByteArray::number(x) + ';' + QByteArray::number(y);
        out.append(event.action == MouseAction::Release ? 'm' : 'M');
        return out;
    }
    case MouseEncoding::Urxvt:
        if (event.action == MouseAction::Release)
            code = 3 + (code & ~3);
        return "\x1b[" + QByteArray::number(code + 32) + ';' + QByteArray::number(x) + ';' + QByteArray::number(y)
            + 'M';
    case MouseEncoding::Utf8:
        if (event.action == MouseAction::Release)
            code = 3 + (code & ~3);
        out = "\x1b[M";
        if (!appendUtf8(out, code + 32) || !appendUtf8(out, x + 32) || !appendUtf8(out, y + 32))
            return {};
        return out;
    case MouseEncoding::Default:
        if (event.action == MouseAction::Release)
            code = 3 + (code & ~3);
        // One byte each: positions past 223 cannot be said.
        if (x + 32 > 255 || y + 32 > 255)
            return {};
        out = "\x1b[M";
        out.append(char(code + 32));
        out.append(char(x + 32));
        out.append(char(y + 32));
        return out;
    }
    return {};
}

} // namespace orvane::platform
