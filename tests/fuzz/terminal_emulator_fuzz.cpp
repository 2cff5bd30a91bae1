// Fuzz target for the whole terminal emulator: the host's bytes through the
// sequence gate, libvterm's parser and state layer and the direct text path
// onto our screen, in chunks of sizes drawn from the input itself, with now
// and then a resize. After every chunk the screen must hold together: the
// cursor on the screen, no row wider than the screen, no marks beyond it,
// the underline-colour slots naming entries of their table.
#include "platform/terminal/terminal_emulator.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

using namespace orvane::platform;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "terminal invariant broken: %s\n", what);
        std::abort();
    }
}

void checkScreen(const TerminalEmulator& t)
{
    const TerminalScreen& screen = t.screen();
    check(t.cursorRow() >= 0 && t.cursorRow() < t.rows(), "cursor row outside the screen");
    check(t.cursorCol() >= 0 && t.cursorCol() < t.cols(), "cursor column outside the screen");
    check(t.lineCount() >= t.rows(), "fewer lines than rows");
    for (int row = 0; row < t.rows(); ++row) {
        const TerminalLine& line = screen.screenLine(row);
        check(int(line.cells.size()) <= t.cols(), "a row wider than the screen");
        check(line.usedWidth() <= t.cols(), "text beyond the last column");
        for (const TerminalCell& cell : line.cells) {
            check(cell.underlineColourSlot() < kUnderlineColourSlots, "an underline colour slot out of range");
            check(cell.width <= 2, "a cell wider than a wide character");
        }
        for (const auto& [col, marks] : line.combining) {
            check(col >= 0 && col < t.cols(), "marks beyond the last column");
            check(!marks.empty(), "an empty set of marks");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the size; the rest is the host's output.
    const int rows = 1 + data[0] % 30;
    const int cols = 1 + data[1] % 100;
    data += 2;
    size -= 2;
    TerminalEmulator t(rows, cols, 40);
    std::uint32_t seed = 2166136261u;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 64); ++i)
        seed = (seed ^ data[i]) * 16777619u;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min<std::size_t>(size - at, 1 + next() % 97);
        t.write(reinterpret_cast<const char*>(data + at), n);
        at += n;
        checkScreen(t);
        if (next() % 53 == 0) {
            t.resize(1 + int(next() % 120), 1 + int(next() % 40));
            checkScreen(t);
        }
    }
    (void)t.bufferText();
    return 0;
}
