#include "platform/terminal/terminal_emulator.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

TEST(TerminalLinks, Osc8MarksTheCellsBetweenStartAndEnd)
{
    TerminalEmulator t(5, 40, 100);
    // BEL-terminated start, ST-terminated end, with an id parameter; split across writes.
    t.write("see \x1b]8;id=7;https://example.org/a\x07");
    t.write("the do");
    t.write("cs\x1b]8;;\x1b\\ after");
    EXPECT_EQ(t.lineText(0), QStringLiteral("see the docs after"));
    EXPECT_TRUE(t.linkAt(0, 3).isEmpty());
    EXPECT_EQ(t.linkAt(0, 4), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(t.linkAt(0, 11), QStringLiteral("https://example.org/a"));
    EXPECT_TRUE(t.linkAt(0, 12).isEmpty());
    // Colours do not end a link; a new one replaces it.
    t.write("\r\n\x1b]8;;http://a.test/\x07" "a\x1b[31mb\x1b[0m\x1b]8;;http://b.test/\x07" "c\x1b]8;;\x07");
    EXPECT_EQ(t.linkAt(1, 1), QStringLiteral("http://a.test/"));
    EXPECT_EQ(t.linkAt(1, 2), QStringLiteral("http://b.test/"));
}

TEST(TerminalLinks, OldLinksAreForgottenNotRedirected)
{
    TerminalEmulator t(10, 20, 1000);
    // More addresses than the table holds: the first cells lose their link
    // once its slot names another address, never showing the wrong one.
    for (int i = 0; i < 300; ++i)
        t.write("\x1b]8;;https://x.test/" + QByteArray::number(i) + "\x07L\x1b]8;;\x07\r\n");
    const qint64 lastRow = t.lineCount() - 2;
    EXPECT_EQ(t.linkAt(lastRow, 0), QStringLiteral("https://x.test/299"));
    for (qint64 row = 0; row <= lastRow; ++row) {
        const QString link = t.linkAt(row, 0);
        const int number = 299 - int(lastRow - row);
        EXPECT_TRUE(link.isEmpty() || link == QStringLiteral("https://x.test/%1").arg(number)) << row;
    }
    EXPECT_TRUE(t.linkAt(lastRow - 299, 0).isEmpty());
    // A full table frees its oldest quarter at once: the newest three
    // quarters of the addresses all keep their links.
    for (int back = 0; back < 255 * 3 / 4; ++back)
        EXPECT_EQ(t.linkAt(lastRow - back, 0), QStringLiteral("https://x.test/%1").arg(299 - back)) << back;
}

TEST(TerminalLinks, AddressesInTheText)
{
    TerminalEmulator t(6, 20, 100);
    t.write("go https://example.org/path?q=1 now\r\n"); // wraps: 20 columns
    t.write("(see http://a.test/x).\r\n");
    t.write("ftp://files.test/x mailto:a@b.test\r\n");
    // "go https://example.o" / "rg/path?q=1 now"
    EXPECT_EQ(t.addressAt(0, 5), QStringLiteral("https://example.org/path?q=1"));
    EXPECT_EQ(t.addressAt(1, 2), QStringLiteral("https://example.org/path?q=1"));
    EXPECT_TRUE(t.addressAt(0, 1).isEmpty());
    EXPECT_TRUE(t.addressAt(1, 13).isEmpty());
    // Closing punctuation is the sentence's.
    EXPECT_EQ(t.addressAt(2, 6), QStringLiteral("http://a.test/x"));
    // Only http and https are addresses.
    EXPECT_TRUE(t.addressAt(3, 2).isEmpty());
    EXPECT_TRUE(t.addressAt(4, 2).isEmpty());
}

TEST(TerminalRendition, AttributesLibvtermLeavesToUs)
{
    TerminalEmulator direct(3, 40, 10);
    TerminalEmulator throughParser(3, 40, 10);
    throughParser.setDirectPlainText(false);
    for (TerminalEmulator* t : {&direct, &throughParser}) {
        // Split inside a sequence, and a long plain run that may bypass libvterm.
        t->write("\x1b[2;8mab\x1b[2");
        t->write("8mcd\x1b[22mef\x1b[4:3mgh\x1b[4mij\x1b[4:3m\x1b[24mkl\x1b[2;38;5;2mmnopqrstuvwxyz0123456789\x1b[0mzz");
        auto attrs = [&](int col) { return t->screen().screenLine(0).cells[std::size_t(col)].attrs; };
        EXPECT_EQ(attrs(0) & (AttrDim | AttrHidden), AttrDim | AttrHidden);
        EXPECT_EQ(attrs(2) & (AttrDim | AttrHidden), AttrDim);
        EXPECT_EQ(attrs(4) & (AttrDim | AttrHidden), 0);
        EXPECT_EQ(attrs(6) & (AttrUnderline | AttrCurlyUnderline), AttrUnderline | AttrCurlyUnderline);
        EXPECT_EQ(attrs(8) & (AttrUnderline | AttrCurlyUnderline), AttrUnderline);
        EXPECT_EQ(attrs(10) & (AttrUnderline | AttrCurlyUnderline), 0);
        // A colour's own numbers are not attributes: 38;5;2 is not dim twice nor "2".
        EXPECT_EQ(attrs(12) & AttrDim, AttrDim);
        EXPECT_EQ(t->screen().screenLine(0).cells[12].fg, CellColor::indexed(2));
        EXPECT_EQ(attrs(36) & AttrDim, 0);
    }
}

// An underline colour's numbers (58) must not turn into attributes of their
// own (5 = blink, 1 = bold, 0 = reset …); the colour itself goes with the cell.
TEST(TerminalRendition, UnderlineColourNumbersAreNotAttributes)
{
    for (const bool direct : {true, false}) {
        TerminalEmulator t(3, 40, 10);
        t.setDirectPlainText(direct);
        t.write("\x1b[4;58;5;1mA\x1b[0m");
        t.write("\x1b[1;58;2;0;0;0;3mB\x1b[0m");
        t.write("\x1b[4;58;5"); // split inside the sequence
        t.write(";7mC\x1b[58:2::9:9:9;31mD\x1b[58;5;3mE");
        const TerminalLine& line = t.screen().screenLine(0);
        auto attrs = [&](int col) { return line.cells[std::size_t(col)].attrs & ~AttrUnderlineColourMask; };
        auto colour = [&](int col) { return t.underlineColour(line.cells[std::size_t(col)]); };
        EXPECT_EQ(attrs(0), AttrUnderline) << direct;
        EXPECT_EQ(colour(0), CellColor::indexed(1)) << direct;
        EXPECT_EQ(attrs(1), AttrBold | AttrItalic) << direct;
        EXPECT_EQ(colour(1), CellColor::rgb(0, 0, 0)) << direct;
        EXPECT_EQ(attrs(2), AttrUnderline) << direct;
        EXPECT_EQ(colour(2), CellColor::indexed(7)) << direct;
        EXPECT_EQ(attrs(3), AttrUnderline) << direct;
        EXPECT_EQ(colour(3), CellColor::rgb(9, 9, 9)) << direct;
        EXPECT_EQ(line.cells[3].fg, CellColor::indexed(1)) << direct;
        EXPECT_EQ(attrs(4), AttrUnderline) << direct;
        EXPECT_EQ(colour(4), CellColor::indexed(3)) << direct;
        EXPECT_EQ(t.lineText(0), QStringLiteral("ABCDE"));
    }
}

} // namespace
