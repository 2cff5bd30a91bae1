// Character widths as the host's C library gives them: programs place text
// by wcwidth, so the emulator must agree or every later column is off.
#include "platform/terminal/terminal_emulator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

using namespace orvane::platform;

namespace {

TEST(TerminalWidths, AgreeWithTheHostsWcwidth)
{
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const char32_t samples[] = {
        U'a', U'é', U'ß', 0x20AC, 0x2500, 0x2588, 0x25B6, 0x2764, // narrow
        0x4E2D, 0x6F22, 0x3042, 0x30AB, 0xAC00, 0x3000, 0xFF01, 0xFF21, // East Asian wide
        0x1F600, 0x1F680, 0x1F44D, 0x2705, 0x231A, 0x2B50, // emoji
    };
    // Emoji newer than libvterm's width table (Unicode 10 and later): it
    // draws them one cell wide where the host says two. Listed so that a
    // libvterm that learns them shows up here.
    const char32_t olderTable[] = {0x1F9D1, 0x1FAE0};
    std::string mismatches;
    for (const char32_t c : samples) {
        TerminalEmulator t(2, 10, 0);
        t.write(QString::fromUcs4(&c, 1).toUtf8() + "|");
        const TerminalLine& line = t.screen().screenLine(0);
        const int ours = line.cells.empty() ? 0 : line.cells[0].width;
        const int host = ::wcwidth(wchar_t(c));
        if (ours != host) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "U+%04X ours %d host %d\n", unsigned(c), ours, host);
            mismatches += buf;
        }
    }
    for (const char32_t c : olderTable) {
        TerminalEmulator t(2, 10, 0);
        t.write(QString::fromUcs4(&c, 1).toUtf8());
        EXPECT_EQ(::wcwidth(wchar_t(c)), 2);
        EXPECT_EQ(t.screen().screenLine(0).cells[0].width, 1) << "libvterm now knows U+" << std::hex << unsigned(c);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_TRUE(mismatches.empty()) << mismatches;
}

} // namespace
