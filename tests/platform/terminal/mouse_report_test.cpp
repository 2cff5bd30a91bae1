/*
 * Pins down what the terminal sends back for mouse and focus events, and which modes it takes from
 * the program's output. One table drives encodeMouseReport directly with a tracking mode, an
 * encoding and an event. The later tests write mode sequences into a TerminalEmulator and then
 * read its state or gather bytes from its output signal, so they also cover the parsing that
 * selects a mode. Events count columns and rows from 0, reports from 1.
 */
#include "platform/terminal/mouse_report.h"
#include "platform/terminal/terminal_emulator.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

constexpr auto kShift = KeyModifiers::Shift;
constexpr auto kAlt = KeyModifiers::Alt;
constexpr auto kCtrl = KeyModifiers::Ctrl;
constexpr auto kNone = KeyModifiers::None;

// An empty expected array means that the event must produce no report at all.
struct ReportCase {
    const char* what;
    MouseTracking tracking;
    MouseEncoding encoding;
    MouseEvent event;
    QByteArray expected;
};

// Takes positions that already count from 1 and shifts each value by 32, so x10Bytes(0, 5, 3) ends
// in the bytes 32, 37 and 35. Position 223 becomes 255, the last value one byte can hold.
QByteArray x10Bytes(int code, int x, int y)
{
    return QByteArray("\x1b[M") + char(code + 32) + char(x + 32) + char(y + 32);
}

using T = MouseTracking;
using E = MouseEncoding;
using A = MouseAction;
using B = MouseButton;

// The expected codes are sums: the button, or 3 for no button and for a release outside SGR, plus
// 4, 8 and 16 for Shift, Alt and Ctrl, plus 32 for motion. A middle drag with Ctrl is 1 + 32 + 16
// = 49. In the last row column 299 becomes 299 + 1 + 32 = 332, which UTF-8 writes as c5 8c.
const ReportCase kCases[] = {
    {"off reports nothing", T::Off, E::Sgr, {A::Press, B::Left, 0, 0, kNone}, {}},
    // X10 (9): presses only, no modifiers.
    {"x10 press", T::X10, E::Default, {A::Press, B::Left, 4, 2, kNone}, x10Bytes(0, 5, 3)},
    {"x10 drops modifiers", T::X10, E::Default, {A::Press, B::Right, 0, 0, kCtrl | kShift}, x10Bytes(2, 1, 1)},
    {"x10 no release", T::X10, E::Default, {A::Release, B::Left, 4, 2, kNone}, {}},
    {"x10 no motion", T::X10, E::Sgr, {A::Move, B::Left, 4, 2, kNone}, {}},
    // Normal (1000), X10 bytes.
    {"normal press", T::Normal, E::Default, {A::Press, B::Middle, 9, 0, kNone}, x10Bytes(1, 10, 1)},
    {"normal release is button 3", T::Normal, E::Default, {A::Release, B::Right, 9, 0, kNone}, x10Bytes(3, 10, 1)},
    {"normal release keeps modifiers", T::Normal, E::Default, {A::Release, B::Left, 0, 0, kShift}, x10Bytes(7, 1, 1)},
    {"modifiers add 4, 8, 16", T::Normal, E::Default, {A::Press, B::Left, 0, 0, kShift | kAlt | kCtrl},
     x10Bytes(28, 1, 1)},
    {"wheel up is 64", T::Normal, E::Default, {A::Press, B::WheelUp, 1, 1, kNone}, x10Bytes(64, 2, 2)},
    {"wheel down is 65", T::Normal, E::Default, {A::Press, B::WheelDown, 1, 1, kNone}, x10Bytes(65, 2, 2)},
    {"wheel has no release", T::Normal, E::Sgr, {A::Release, B::WheelUp, 1, 1, kNone}, {}},
    {"normal no motion", T::Normal, E::Sgr, {A::Move, B::Left, 1, 1, kNone}, {}},
    {"last byte position 223", T::Normal, E::Default, {A::Press, B::Left, 222, 222, kNone}, x10Bytes(0, 223, 223)},
    {"beyond 223 not sayable", T::Normal, E::Default, {A::Press, B::Left, 223, 0, kNone}, {}},
    // Button motion (1002) and any motion (1003).
    {"drag adds 32", T::ButtonMotion, E::Default, {A::Move, B::Left, 2, 3, kNone}, x10Bytes(32, 3, 4)},
    {"drag right button", T::ButtonMotion, E::Sgr, {A::Move, B::Right, 2, 3, kNone}, "\x1b[<34;3;4M"},
    {"button motion ignores hover", T::ButtonMotion, E::Sgr, {A::Move, B::None, 2, 3, kNone}, {}},
    {"any motion hover is 35", T::AnyMotion, E::Sgr, {A::Move, B::None, 2, 3, kNone}, "\x1b[<35;3;4M"},
    {"any motion drag", T::AnyMotion, E::Sgr, {A::Move, B::Middle, 0, 0, kCtrl}, "\x1b[<49;1;1M"},
    // SGR (1006): no +32, release names its button with 'm', large positions.
    {"sgr press", T::Normal, E::Sgr, {A::Press, B::Left, 0, 0, kNone}, "\x1b[<0;1;1M"},
    {"sgr release", T::Normal, E::Sgr, {A::Release, B::Right, 119, 39, kNone}, "\x1b[<2;120;40m"},
    {"sgr large position", T::Normal, E::Sgr, {A::Press, B::Left, 299, 499, kNone}, "\x1b[<0;300;500M"},
    {"sgr wheel with ctrl", T::Normal, E::Sgr, {A::Press, B::WheelDown, 5, 6, kCtrl}, "\x1b[<81;6;7M"},
    {"sgr wheel left", T::Normal, E::Sgr, {A::Press, B::WheelLeft, 0, 0, kNone}, "\x1b[<66;1;1M"},
    // urxvt (1015) and UTF-8 (1005).
    {"urxvt press", T::Normal, E::Urxvt, {A::Press, B::Left, 299, 0, kNone}, "\x1b[32;300;1M"},
    {"urxvt release", T::Normal, E::Urxvt, {A::Release, B::Left, 0, 0, kNone}, "\x1b[35;1;1M"},
    {"utf8 small", T::Normal, E::Utf8, {A::Press, B::Left, 0, 0, kNone}, x10Bytes(0, 1, 1)},
    {"utf8 large", T::Normal, E::Utf8, {A::Press, B::Left, 299, 0, kNone}, "\x1b[M \xc5\x8c!"},
};

TEST(MouseReport, EncodesAsXterm)
{
    for (const ReportCase& c : kCases) {
        const QByteArray actual = encodeMouseReport({c.tracking, c.encoding}, c.event);
        // Compared as hex so that control bytes stay readable in a failure message.
        EXPECT_EQ(actual.toHex(' ').toStdString(), c.expected.toHex(' ').toStdString()) << c.what;
    }
}

// Relies on the output signal being delivered during mouseEvent. The lambda refers to the local
// out, so it has to be disconnected before the function returns.
QByteArray reportOf(TerminalEmulator& t, const MouseEvent& event)
{
    QByteArray out;
    auto c = QObject::connect(&t, &TerminalEmulator::output, [&](const QByteArray& b) { out += b; });
    t.mouseEvent(event);
    QObject::disconnect(c);
    return out;
}

// The modes come from what the program writes, in any order and grouping.
TEST(MouseReport, EmulatorFollowsTheProgramsModes)
{
    TerminalEmulator t(24, 80);
    const MouseEvent click{A::Press, B::Left, 3, 4, kNone};
    EXPECT_TRUE(reportOf(t, click).isEmpty());
    t.write("\x1b[?1000;1006h");
    EXPECT_EQ(reportOf(t, click), "\x1b[<0;4;5M");
    EXPECT_TRUE(reportOf(t, {A::Move, B::Left, 3, 4, kNone}).isEmpty());
    // Replaces the tracking mode but leaves the SGR encoding chosen earlier in force.
    t.write("\x1b[?1002h");
    EXPECT_EQ(reportOf(t, {A::Move, B::Left, 3, 4, kNone}), "\x1b[<32;4;5M");
    t.write("\x1b[?1006l");
    EXPECT_EQ(reportOf(t, click), x10Bytes(0, 4, 5));
    // Split across writes, inside a longer list.
    t.write("\x1b[?25;10");
    t.write("03;1006h");
    // Code 35 is 3 for no button plus 32 for motion; a hover is reported only if the split 1003
    // was put together again.
    EXPECT_EQ(reportOf(t, {A::Move, B::None, 0, 0, kNone}), "\x1b[<35;1;1M");
    t.write("\x1b[?1003l");
    // Switching 1003 off ends tracking altogether; it does not fall back to the 1002 set before.
    EXPECT_TRUE(reportOf(t, click).isEmpty());
    t.write("\x1b[?9h");
    EXPECT_EQ(t.mouseModes().tracking, MouseTracking::X10);
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \x1b escape.
    t.write("\x1b" "c"); // a full reset forgets them
    EXPECT_EQ(t.mouseModes(), MouseModes());
}

TEST(MouseReport, FocusReportsOnlyWhenAsked)
{
    TerminalEmulator t(24, 80);
    QByteArray out;
    QObject::connect(&t, &TerminalEmulator::output, [&](const QByteArray& b) { out += b; });
    t.focusChanged(true);
    EXPECT_TRUE(out.isEmpty());
    t.write("\x1b[?1004h");
    t.focusChanged(false);
    t.focusChanged(true);
    // Losing focus sends O and gaining it sends I, in the order of the two calls.
    EXPECT_EQ(out, "\x1b[O\x1b[I");
    t.write("\x1b[?1004l");
    t.focusChanged(false);
    EXPECT_EQ(out, "\x1b[O\x1b[I");
}

TEST(TerminalModes, SynchronizedOutputAndCursorShape)
{
    TerminalEmulator t(24, 80);
    EXPECT_FALSE(t.synchronizedOutput());
    t.write("\x1b[?2026h");
    EXPECT_TRUE(t.synchronizedOutput());
    t.write("\x1b[?2026l");
    EXPECT_FALSE(t.synchronizedOutput());
    EXPECT_EQ(t.cursorShape(), TerminalEmulator::CursorShape::Block);
    // The number selects shape and blinking together: 6 is a steady bar, 3 a blinking underline.
    t.write("\x1b[6 q");
    EXPECT_EQ(t.cursorShape(), TerminalEmulator::CursorShape::Bar);
    EXPECT_FALSE(t.cursorBlink());
    t.write("\x1b[3 q");
    EXPECT_EQ(t.cursorShape(), TerminalEmulator::CursorShape::Underline);
    EXPECT_TRUE(t.cursorBlink());
}

} // namespace
