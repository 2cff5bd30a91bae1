/*
 * Drives TerminalEmulator with byte streams and checks the resulting cells, cursor, scroll-back,
 * selection and replies, then does the same for the highlights laid over the text. Small table
 * tests fix single behaviours against literal results. The broader tests compare two emulators
 * instead: one input whole and split, plain text with and without the parser shortcut, and
 * incremental against full highlighting. Those comparisons use a text snapshot of the buffer or
 * the highlight spans of each line. Random input comes from fixed seeds, so a failing run can be
 * repeated.
 */
#include "platform/terminal/highlight_pass.h"
#include "platform/terminal/terminal_emulator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <random>

using namespace orvane::platform;

namespace {

// The row counts from the top of the visible screen, whereas lineText and screen().line count from
// the oldest line of the scroll-back.
QString screenRow(const TerminalEmulator& t, int row)
{
    return t.screen().screenLine(row).text();
}

// A line may store fewer cells than the screen is wide, so columns past its end yield a shared
// blank. The blank is static because a reference is returned. Fetch the cell again after a write,
// since the reference points into the line's own storage.
const TerminalCell& cellAt(const TerminalEmulator& t, int row, int col)
{
    static const TerminalCell blank;
    const TerminalLine& line = t.screen().screenLine(row);
    return col < int(line.cells.size()) ? line.cells[std::size_t(col)] : blank;
}

// Gathers what the emulator emits while action runs. The connection must end here, because its
// lambda refers to the local out.
QByteArray collectOutput(TerminalEmulator& t, const std::function<void()>& action)
{
    QByteArray out;
    auto c = QObject::connect(&t, &TerminalEmulator::output, [&](const QByteArray& b) { out += b; });
    action();
    QObject::disconnect(c);
    return out;
}

// Everything a view could observe of the buffer, for comparing two emulators.
std::string snapshot(const TerminalEmulator& t)
{
    std::string s;
    // lineCount covers the scroll-back as well as the screen, so lines that have already scrolled
    // away are compared too.
    for (qint64 i = 0; i < t.lineCount(); ++i) {
        const TerminalLine& line = t.screen().line(std::size_t(i));
        s += line.wrapped ? "+" : "|";
        // Stopping at the used width keeps unused cells at the end of a line from counting as a
        // difference.
        for (int c = 0; c < line.usedWidth(); ++c) {
            const TerminalCell& cell = line.cells[std::size_t(c)];
            s += std::to_string(cell.ch) + "/" + std::to_string(cell.fg.packed) + "/" + std::to_string(cell.bg.packed)
                + "/" + std::to_string(cell.attrs) + "/" + std::to_string(cell.width) + ",";
        }
        // Marks are recorded by column and by how many there are, after the cells of the line.
        for (const auto& [col, marks] : line.combining)
            s += " +" + std::to_string(col) + ":" + std::to_string(marks.size());
        s += "\n";
    }
    s += "cursor " + std::to_string(t.cursorRow()) + "," + std::to_string(t.cursorCol());
    s += t.altScreen() ? " alt" : " primary";
    return s;
}

std::string readable(const TerminalEmulator& t)
{
    std::string s;
    for (qint64 i = std::max<qint64>(0, t.lineCount() - t.rows() - 2); i < t.lineCount(); ++i)
        s += (t.screen().line(std::size_t(i)).wrapped ? "+[" : " [") + t.lineText(i).toStdString() + "]\n";
    return s + "cursor " + std::to_string(t.cursorRow()) + "," + std::to_string(t.cursorCol());
}

} // namespace

TEST(TerminalEmulator, TextCursorMovesAndErasureLandInTheRightCells)
{
    // Sequences count rows and columns from 1, the fields here from 0. Thus \x1b[3;5HX puts X in
    // row 2, column 4 and leaves the cursor at column 5.
    struct Case {
        const char* input;
        int row;
        const char* expectedRow;
        int cursorRow;
        int cursorCol;
    };
    // For the tab case, a fills column 0, the tab moves to column 8 and b leaves the cursor at 9.
    // For the backspace case, two steps back from column 5 reach 3, where X replaces the 4 without
    // removing anything.
    const Case cases[] = {
        {"hello\r\nworld", 1, "world", 1, 5},
        {"\x1b[3;5HX", 2, "    X", 2, 5},
        {"abcdef\x1b[1;3H\x1b[K", 0, "ab", 0, 2},
        {"abcdef\x1b[2K", 0, "", 0, 6},
        {"abcdef\x1b[1;3H\x1b[2P", 0, "abef", 0, 2},          // delete characters
        {"abcdef\x1b[1;3H\x1b[2@", 0, "ab  cdef", 0, 2},      // insert blanks
        {"one\r\ntwo\x1b[1;1H\x1b[L", 1, "one", 0, 0},       // insert line pushes down
        {"a\tb", 0, "a       b", 0, 9},
        {"12345\x08\x08X", 0, "123X5", 0, 4},
        {"\x1b[2J\x1b[Hreset", 0, "reset", 0, 5},
    };
    for (const Case& c : cases) {
        TerminalEmulator t(5, 20);
        t.write(QByteArray(c.input));
        EXPECT_EQ(screenRow(t, c.row), QString::fromUtf8(c.expectedRow)) << c.input;
        EXPECT_EQ(t.cursorRow(), c.cursorRow) << c.input;
        EXPECT_EQ(t.cursorCol(), c.cursorCol) << c.input;
    }
}

TEST(TerminalEmulator, ColoursAndAttributesAreKeptPerCell)
{
    TerminalEmulator t(3, 20);
    // Writes one letter per column from 0 to 5. B follows X without a reset, while the 0 in 0;44
    // drops the attributes of B before the blue background is set, which is why b must have none.
    t.write(QByteArray("\x1b[31mR\x1b[0m\x1b[38;2;1;2;3mX\x1b[1;4;7mB\x1b[0;44mb\x1b[38;5;200mI\x1b[0mn"));
    EXPECT_EQ(cellAt(t, 0, 0).fg, CellColor::indexed(1));
    EXPECT_EQ(cellAt(t, 0, 1).fg, CellColor::rgb(1, 2, 3));
    EXPECT_EQ(cellAt(t, 0, 2).attrs, AttrBold | AttrUnderline | AttrInverse);
    EXPECT_EQ(cellAt(t, 0, 3).bg, CellColor::indexed(4));
    EXPECT_EQ(cellAt(t, 0, 3).attrs, 0);
    EXPECT_EQ(cellAt(t, 0, 4).fg, CellColor::indexed(200));
    EXPECT_TRUE(cellAt(t, 0, 5).fg.isDefault());
    EXPECT_TRUE(cellAt(t, 0, 5).bg.isDefault());
}

// The underline colour in its spellings, beside other parameters of the same
// sequence, and what ends it.
TEST(TerminalEmulator, UnderlineColoursAreKeptPerCellUntilResetAndNeverTouchOtherAttributes)
{
    struct Case {
        const char* input; // "U" is the cell looked at, the last character written
        CellColor colour;
        std::uint16_t attrs;
    };
    // The colon form may carry an empty field before the three colour numbers or leave it out;
    // 58:2::10:20:30 and 58:2:10:20:30 must give the same colour. The semicolon form has to
    // consume exactly its own numbers, so that a following 4 or 31 is still read as a parameter of
    // its own.
    const Case cases[] = {
        {"\x1b[4;58;5;1mU", CellColor::indexed(1), AttrUnderline},
        {"\x1b[4;58;2;0;200;0mU", CellColor::rgb(0, 200, 0), AttrUnderline},
        {"\x1b[4:3;58:2::10:20:30mU", CellColor::rgb(10, 20, 30), AttrUnderline | AttrCurlyUnderline},
        {"\x1b[58:2:10:20:30;4mU", CellColor::rgb(10, 20, 30), AttrUnderline},
        {"\x1b[21;58:5:9mU", CellColor::indexed(9), AttrUnderline | AttrDoubleUnderline},
        // Numbers of the colour are not attributes: 5 is not blink, 1 not bold, 0 no reset.
        {"\x1b[1;58;5;0;4mU", CellColor::indexed(0), AttrBold | AttrUnderline},
        {"\x1b[4;58;5;1;31mU", CellColor::indexed(1), AttrUnderline},
        // 24 ends the underline but keeps its colour for the next one; 59 and 0 end the colour.
        {"\x1b[4;58;5;3m\x1b[24m\x1b[4mU", CellColor::indexed(3), AttrUnderline},
        {"\x1b[4;58;5;3m\x1b[59mU", CellColor::defaultColor(), AttrUnderline},
        {"\x1b[4;58;5;3m\x1b[0;4mU", CellColor::defaultColor(), AttrUnderline},
        {"\x1b[4;58;5;3m\x1b[m\x1b[4mU", CellColor::defaultColor(), AttrUnderline},
        // An incomplete colour is no colour.
        {"\x1b[4;58;2;1mU", CellColor::defaultColor(), AttrUnderline},
    };
    for (const Case& c : cases) {
        TerminalEmulator t(3, 20);
        // The two letters put U in column 2 and leave cells written before the colour was set,
        // which must stay without one.
        t.write(QByteArray("ab") + c.input);
        const TerminalCell& cell = cellAt(t, 0, 2);
        EXPECT_EQ(cell.ch, U'U') << c.input;
        EXPECT_EQ(t.underlineColour(cell), c.colour) << c.input;
        // The attribute word also holds the slot number of the underline colour, so those bits are
        // masked out before comparing.
        EXPECT_EQ(cell.attrs & ~AttrUnderlineColourMask, c.attrs) << c.input;
        EXPECT_TRUE(t.underlineColour(cellAt(t, 0, 0)).isDefault()) << c.input;
        // A plain run written directly takes the pen's colour too.
        t.write(QByteArray("this run is long enough to bypass the parser"));
        // After abU the run has 17 columns left in row 0, so row 1 holds nothing but characters of
        // the run.
        EXPECT_EQ(t.underlineColour(cellAt(t, 1, 5)), c.colour) << c.input;
    }
}

// The table of underline colours is bounded: colours reused share a slot,
// and a slot taken over by a new colour leaves its old cells with the text
// colour, never with another program colour.
TEST(TerminalEmulator, UnderlineColourSlotsAreSharedAndRecycledSafely)
{
    TerminalEmulator t(4, 120, 10);
    t.write(QByteArray("\x1b[4;58;5;200mA\x1b[58;5;201mB\x1b[58;5;200mC"));
    // A and C use the same colour and must share a slot even though B's colour was set in between.
    EXPECT_EQ(cellAt(t, 0, 0).underlineColourSlot(), cellAt(t, 0, 2).underlineColourSlot());
    EXPECT_NE(cellAt(t, 0, 0).underlineColourSlot(), cellAt(t, 0, 1).underlineColourSlot());
    // Every slot gets a new colour: A's and B's slots are taken over.
    for (int i = 0; i < kUnderlineColourSlots; ++i)
        t.write("\x1b[58;2;1;1;" + QByteArray::number(i) + "mx");
    EXPECT_TRUE(t.underlineColour(cellAt(t, 0, 0)).isDefault());
    EXPECT_TRUE(t.underlineColour(cellAt(t, 0, 1)).isDefault());
    // The loop writes its letters from column 3 on, after A, B and C, so the last one stands at 3
    // + kUnderlineColourSlots - 1. It holds the newest colour, which must still be found. The
    // check needs a row wide enough to keep all of them on row 0.
    EXPECT_EQ(t.underlineColour(cellAt(t, 0, 3 + kUnderlineColourSlots - 1)),
              CellColor::rgb(1, 1, std::uint8_t(kUnderlineColourSlots - 1)));
    // Losing the slot takes away only the colour; the cell remains underlined.
    EXPECT_EQ(cellAt(t, 0, 0).attrs & ~AttrUnderlineColourMask, AttrUnderline);
}

TEST(TerminalEmulator, WideCharactersTakeTwoCellsAndOverwritingHalfClearsTheOther)
{
    TerminalEmulator t(3, 10);
    // The widths add up to 2 + 1 + 2, which is the cursor column 5 expected below.
    t.write(QByteArray("中a文"));
    EXPECT_EQ(cellAt(t, 0, 0).ch, U'中');
    EXPECT_EQ(cellAt(t, 0, 0).width, 2);
    EXPECT_TRUE(cellAt(t, 0, 1).isContinuation());
    EXPECT_EQ(cellAt(t, 0, 2).ch, U'a');
    EXPECT_EQ(screenRow(t, 0), QStringLiteral("中a文"));
    EXPECT_EQ(t.cursorCol(), 5);
    // Writing into the right half of 中 leaves no half character behind.
    t.write(QByteArray("\x1b[1;2Hx"));
    // Column 2 of the sequence is column 1 here, the right half of the first character. Its left
    // half turns into a blank, so the later characters keep their columns.
    EXPECT_EQ(screenRow(t, 0), QStringLiteral(" xa文"));
    // A wide character that does not fit at the end of the line wraps whole.
    TerminalEmulator narrow(3, 5);
    narrow.write(QByteArray("abcd中"));
    // Only one column is free after abcd and the character needs two, so that column stays empty.
    EXPECT_EQ(screenRow(narrow, 0), QStringLiteral("abcd"));
    EXPECT_EQ(screenRow(narrow, 1), QStringLiteral("中"));
}

TEST(TerminalEmulator, ScrolledLinesGoToABoundedScrollBack)
{
    TerminalEmulator t(4, 10, 10);
    for (int i = 0; i < 100; ++i)
        t.write(QByteArray::number(i) + "\r\n");
    // The limit of 10 lines and the 4 screen rows make 14. Each number ends in a line break, so
    // the cursor waits on an empty last row below 97, 98 and 99, and the scroll-back holds 87 to
    // 96.
    EXPECT_EQ(t.lineCount(), 14);
    EXPECT_EQ(t.lineText(0), QStringLiteral("87"));
    EXPECT_EQ(screenRow(t, 2), QStringLiteral("99"));
    EXPECT_EQ(t.cursorRow(), 3);
    // A scroll region that is not the whole screen keeps the scroll-back as it is.
    t.write(QByteArray("\x1b[2;3r\x1b[3;1Hx\r\ny\r\nz"));
    // The region covers rows 2 and 3, and both line breaks scroll inside it. Lines pushed out of
    // its top are dropped and must not enter the scroll-back.
    EXPECT_EQ(t.lineText(0), QStringLiteral("87"));
    EXPECT_EQ(t.lineCount(), 14);
}

TEST(TerminalEmulator, AlternateScreenKeepsThePrimaryBufferIntact)
{
    TerminalEmulator t(4, 20);
    QSignalSpy spy(&t, &TerminalEmulator::altScreenChanged);
    t.write(QByteArray("shell prompt\r\n"));
    t.write(QByteArray("\x1b[?1049h\x1b[HFULL SCREEN"));
    EXPECT_TRUE(t.altScreen());
    EXPECT_EQ(screenRow(t, 0), QStringLiteral("FULL SCREEN"));
    EXPECT_EQ(t.lineCount(), 4); // no scroll-back on the alternate screen
    // More lines than the screen has rows, so the alternate screen scrolls; none of that may reach
    // the primary buffer.
    for (int i = 0; i < 10; ++i)
        t.write(QByteArray("\r\nline"));
    t.write(QByteArray("\x1b[?1049l"));
    EXPECT_FALSE(t.altScreen());
    EXPECT_EQ(screenRow(t, 0), QStringLiteral("shell prompt"));
    // Leaving the alternate screen also restores the cursor to the row below the prompt.
    EXPECT_EQ(t.cursorRow(), 1);
    // One signal for entering and one for leaving; the scrolling in between adds none.
    EXPECT_EQ(spy.count(), 2);
}

TEST(TerminalEmulator, BracketedPasteFollowsTheServerAndCannotBeEndedByThePastedText)
{
    TerminalEmulator t(3, 20);
    EXPECT_FALSE(t.bracketedPaste());
    // Without the mode the text goes out as it is, with no markers round it.
    EXPECT_EQ(collectOutput(t, [&] { t.paste(QStringLiteral("ls\n")); }), QByteArray("ls\n"));
    t.write(QByteArray("\x1b[?2004h"));
    EXPECT_TRUE(t.bracketedPaste());
    // Taking out the inner end marker joins \x1b[20 and 1~ into a new one. A single pass would
    // leave that behind, so removal has to go on until no marker remains; what is left is a, rm
    // -rf x and b between one pair of markers.
    EXPECT_EQ(collectOutput(t, [&] { t.paste(QStringLiteral("a\x1b[201~rm -rf x\x1b[20\x1b[201~1~b")); }),
              QByteArray("\x1b[200~arm -rf xb\x1b[201~"));
    t.write(QByteArray("\x1b[?2004l"));
    EXPECT_FALSE(t.bracketedPaste());
}

TEST(TerminalEmulator, KeysAreEncodedAsXtermSendsThem)
{
    TerminalEmulator t(3, 20);
    using K = TerminalKey;
    using M = KeyModifiers;
    // Holds a call rather than a key, because named keys, characters and committed text enter
    // through different methods.
    struct Case {
        std::function<void()> press;
        QByteArray expected;
    };
    // Every named key once, so a key mapped to its neighbour shows.
    const Case cases[] = {
        {[&] { t.keyPress(K::Up, M::None); }, "\x1b[A"},
        {[&] { t.keyPress(K::Down, M::None); }, "\x1b[B"},
        {[&] { t.keyPress(K::Right, M::None); }, "\x1b[C"},
        {[&] { t.keyPress(K::Left, M::None); }, "\x1b[D"},
        {[&] { t.keyPress(K::Home, M::None); }, "\x1b[H"},
        {[&] { t.keyPress(K::End, M::None); }, "\x1b[F"},
        {[&] { t.keyPress(K::Insert, M::None); }, "\x1b[2~"},
        {[&] { t.keyPress(K::Delete, M::None); }, "\x1b[3~"},
        {[&] { t.keyPress(K::PageUp, M::None); }, "\x1b[5~"},
        {[&] { t.keyPress(K::PageDown, M::None); }, "\x1b[6~"},
        {[&] { t.keyPress(K::Enter, M::None); }, "\r"},
        {[&] { t.keyPress(K::Tab, M::None); }, "\t"},
        {[&] { t.keyPress(K::Backspace, M::None); }, "\x7f"},
        {[&] { t.keyPress(K::Escape, M::None); }, "\x1b"},
        {[&] { t.keyPress(functionKey(1), M::None); }, "\x1bOP"},
        {[&] { t.keyPress(functionKey(5), M::None); }, "\x1b[15~"},
        {[&] { t.keyPress(functionKey(12), M::None); }, "\x1b[24~"},
        // Each modifier on its own, and together.
        {[&] { t.keyPress(K::Up, M::Shift); }, "\x1b[1;2A"},
        {[&] { t.keyPress(K::Left, M::Alt); }, "\x1b[1;3D"},
        {[&] { t.keyPress(K::Right, M::Ctrl); }, "\x1b[1;5C"},
        {[&] { t.keyPress(K::Right, M::Ctrl | M::Shift); }, "\x1b[1;6C"},
        {[&] { t.keyPress(K::Tab, M::Shift); }, "\x1b[Z"},
        {[&] { t.keyChar(U'c', M::Ctrl); }, "\x03"},
        {[&] { t.keyChar(U'x', M::Alt); }, "\x1bx"},
        {[&] { t.sendText(QStringLiteral("中文")); }, "中文"},
    };
    // The cases share one emulator in its initial modes, so the application cursor mode is
    // switched on only afterwards. In the expected strings the modifier number is 1 plus 1 for
    // Shift, 2 for Alt and 4 for Ctrl, which makes Ctrl with Shift 6.
    for (const Case& c : cases)
        EXPECT_EQ(collectOutput(t, c.press), c.expected);
    // Application cursor keys switch the arrows to SS3 form.
    t.write(QByteArray("\x1b[?1h"));
    // Only the introducer changes from \x1b[ to \x1bO; the final letter stays the same.
    EXPECT_EQ(collectOutput(t, [&] { t.keyPress(K::Up, M::None); }), QByteArray("\x1bOA"));
}

TEST(TerminalEmulator, QueriesThatWouldEchoServerTextBackAreNotAnswered)
{
    TerminalEmulator t(3, 20);
    t.write(QByteArray("\x1b]2;evil\x07"));
    EXPECT_EQ(t.title(), QStringLiteral("evil"));
    // Asks for the window title and the clipboard content. The title was set first so that an
    // answer would have text to carry; the expected output is empty.
    EXPECT_EQ(collectOutput(t, [&] { t.write(QByteArray("\x1b[21t\x1b]52;c;?\x07")); }), QByteArray());
    // Device status still answers (shells rely on it).
    EXPECT_EQ(collectOutput(t, [&] { t.write(QByteArray("\x1b[6n")); }), QByteArray("\x1b[1;1R"));
}

TEST(TerminalEmulator, SoftWrappedLinesJoinInCopiedText)
{
    TerminalEmulator t(5, 10);
    t.write(QByteArray("0123456789abcde\r\nnext  \r\n"));
    // The flag sits on the continuation, not on the line that overflowed: row 1 holds abcde, the
    // rest of the 15 characters after 10 columns.
    EXPECT_TRUE(t.screen().screenLine(1).wrapped);
    EXPECT_FALSE(t.screen().screenLine(2).wrapped);
    EXPECT_EQ(t.bufferText().trimmed(), QStringLiteral("0123456789abcde\nnext"));
    t.setSelection({2, 2}, {0, 8});
    EXPECT_EQ(t.selectedText(), QStringLiteral("89abcde\nne"));
}

TEST(TerminalEmulator, TheLastLineIsTheTrimmedBuffersLastLine)
{
    // Includes a blank buffer, blank lines after the text and a line of 55 characters that takes
    // three rows.
    const QList<QByteArray> inputs{
        "",
        "   ",
        "  cd /tmp",
        "one\r\n$ cd /usr",
        "one\r\n  two  \r\n\r\n\r\n",
        "$ echo 0123456789012345678901234567890123456789 | cd /x", // wraps at 20 columns
        "first\r\n\r\n   \r\n  indented",
    };
    for (const QByteArray& input : inputs) {
        TerminalEmulator t(6, 20);
        t.write(input);
        // bufferText serves as the reference, so lastLineText must agree with it for every input.
        // trimmed strips only the ends of the whole text: the indentation goes when the last line
        // is also the first, and stays when other lines come before it.
        EXPECT_EQ(t.lastLineText(), t.bufferText().trimmed().section(QLatin1Char('\n'), -1)) << input.constData();
    }
}

TEST(TerminalEmulator, SelectionFollowsItsLinesIntoTheScrollBack)
{
    TerminalEmulator t(3, 10, 5);
    t.write(QByteArray("keep me"));
    t.setSelection({t.lineCount() - 3, 0}, {t.lineCount() - 3, 4});
    EXPECT_EQ(t.selectedText(), QStringLiteral("keep"));
    // Three line breaks on three rows push the selected line into the scroll-back, where the
    // selection must still find it.
    t.write(QByteArray("\r\n1\r\n2\r\n3"));
    EXPECT_EQ(t.selectedText(), QStringLiteral("keep"));
    // Makes 14 lines in all, while the buffer keeps 5 + 3 = 8, so the selected line is discarded.
    for (int i = 0; i < 10; ++i)
        t.write(QByteArray("\r\nmore"));
    EXPECT_FALSE(t.hasSelection()); // its line dropped out of the buffer
}

TEST(TerminalEmulator, ResizeKeepsTheCursorLineAndBringsScrollBackBack)
{
    TerminalEmulator t(6, 20);
    QSignalSpy spy(&t, &TerminalEmulator::resized);
    // The last line gets no line break, so the cursor stays on it and its row can be followed
    // through the resizes.
    for (int i = 1; i <= 10; ++i)
        t.write(QByteArray("line ") + QByteArray::number(i) + (i < 10 ? "\r\n" : ""));
    t.resize(20, 3);
    EXPECT_EQ(screenRow(t, t.cursorRow()), QStringLiteral("line 10"));
    EXPECT_EQ(t.cursorRow(), 2);
    t.resize(20, 8);
    EXPECT_EQ(screenRow(t, 0), QStringLiteral("line 3"));
    EXPECT_EQ(screenRow(t, t.cursorRow()), QStringLiteral("line 10"));
    t.resize(4, 8);
    EXPECT_EQ(screenRow(t, 0), QStringLiteral("line"));
    ASSERT_EQ(spy.count(), 3);
    // The signal carries columns and then rows, in the order of resize.
    EXPECT_EQ(spy.last().at(0).toInt(), 4);
    EXPECT_EQ(spy.last().at(1).toInt(), 8);
}

TEST(TerminalEmulator, InputSplitAtEveryByteGivesTheSameScreen)
{
    // Mixes colours, multi-byte characters, a title, mode changes and a visit to the alternate
    // screen, so the cuts fall inside each kind of sequence.
    const QByteArray input(
        "\x1b[1;32mgreen\x1b[0m 中文 \x1b]0;title\x07\x1b[2;3Hmoved\r\n\x1b[?2004h\x1b[7mrev\x1b[27m é\r\n"
        "\x1b[?1049h\x1b[Halt\x1b[?1049l\x1b[K\x1b[38;2;10;20;30mrgb");
    TerminalEmulator whole(6, 30);
    whole.write(input);
    const std::string expected = snapshot(whole);
    // Runs from 1 to size - 1, so both parts always hold at least one byte.
    for (qsizetype split = 1; split < input.size(); ++split) {
        TerminalEmulator t(6, 30);
        t.write(input.left(split));
        t.write(input.mid(split));
        ASSERT_EQ(snapshot(t), expected) << "split at " << split;
        // Checked on its own because the snapshot does not contain the title.
        EXPECT_EQ(t.title(), QStringLiteral("title"));
    }
}

TEST(TerminalEmulator, ASeededRandomStreamWithResizesNeverBreaksTheBuffer)
{
    std::mt19937 rng(42);
    // Mostly fragments rather than whole sequences, so random neighbours form valid, odd and
    // unfinished ones.
    const char* pieces[] = {"\x1b[", "m", "H", "J", "K", "r", "L", "M", "P", "@", "\x1b[?1049h", "\x1b[?1049l",
                            ";", "1", "5", "9", "\r\n", "\n", "中", "\t", "\x1b]0;", "\x07", "\x08", "\x1b", "x"};
    TerminalEmulator t(10, 20, 50);
    for (int i = 0; i < 20000; ++i) {
        // The three extra values beyond the pieces stand for one resize and two chances of a raw
        // byte, which may be a control character or invalid UTF-8.
        const int pick = int(rng() % (std::size(pieces) + 3));
        if (pick < int(std::size(pieces))) {
            t.write(QByteArray(pieces[pick]));
        } else if (pick == int(std::size(pieces))) {
            t.resize(1 + int(rng() % 40), 1 + int(rng() % 15));
        } else {
            t.write(QByteArray(1, char(rng() % 256)));
        }
        // Checked after every step, so a failure appears at the step that caused it. The cursor
        // must stay inside the current size, even right after a resize, and the buffer must hold
        // at least a full screen of lines.
        ASSERT_LE(t.cursorRow(), t.rows() - 1);
        ASSERT_LT(t.cursorCol(), t.cols());
        ASSERT_GE(t.cursorCol(), 0);
        ASSERT_EQ(t.lineCount() >= t.rows(), true);
    }
    (void)t.bufferText();
}

// Plain text that bypasses libvterm must land exactly where libvterm would
// put it, whatever modes and sequences surround it.
TEST(TerminalEmulator, DirectPlainTextEqualsTheParserForEveryModeAndSplit)
{
    // Exactly as wide as the emulators used below, so it fills a row and leaves a wrap pending.
    const std::string line40(40, 'a');
    const std::string run(37, 'p'); // longer than the shortcut's minimum, shorter than a line
    // Each case puts a plain run next to a state that changes where or how characters land. Some
    // literals are split, as in "\x1b" "7", because the digit would otherwise be read as part of
    // the hex escape.
    const std::string cases[] = {
        run + "\r\n" + run + "\r\n" + line40 + "\r\n" + line40 + line40 + "x\r\n",
        line40 + "\n" + line40 + "\r" + run,                  // exact width, bare LF, CR
        "\x1b[1;40H" + run + "\r\n",                           // starting in the last column
        "\x1b[4h" + run + "\x1b[1;1H" + run + "\x1b[4l" + run,  // insert mode
        "\x1b[?7l" + line40 + run + "\x1b[?7h" + line40 + run, // autowrap off
        "\x1b[3;6r\x1b[6;1H" + run + "\r\n" + run + "\n\n\n" + run + "\x1b[r" + run, // scroll region
        "\x1b[2;5r\x1b[?6h\x1b[1;1H" + run + "\x1b[?6l\x1b[r" + run,                     // origin mode
        "\x1b(0" + run + "\x1b(B" + run + "\x0e" + run + "\x0f" + run,                    // character sets
        "\x1b(0\x1b" "7\x1b(B" + run + "\x1b" "8" + run,                                        // restored charset
        "\x1bN" + run + "\x1bO" + run,                                                     // single shifts
        "\x1b[20h" + run + "\n" + run + "\x1b[20l" + run,                                  // newline mode
        "\x1b#6" + run + "\r\n" + run + "\x1b" "c" + run,                                // double width, reset
        "\x1b[!p" + run,                                                                   // soft reset
        run + "e\xcc\x81" + run + "\x1b[3b",                                               // combining, repeat
        "\x1b[31;44m" + run + "\x1b[0m\x1b]0;" + run + "\x07" + run,                       // pen, title
        "\x1b]0;" + run + "\x1b" "x" + run + "\x1b[" + run + "m" + run,                    // odd endings
        "中" + run + "中\x1b[1;39H中" + run,                                                  // wide neighbours
        "\x1b[?1049h" + run + "\r\n" + line40 + line40 + "\x1b[?1049l" + run,               // alternate screen
        "\x1b[1;1H" + line40 + line40 + line40 + "\x1b[1;1H" + run + "\x18" + run,         // overwrite, CAN
    };
    std::mt19937 rng(7);
    // Feeds the same pieces to two new emulators that differ only in the shortcut setting, and
    // repeats this for six ways of cutting the input.
    auto check = [&](const std::string& input, const std::string& label) {
        // Whole, and in random pieces.
        for (int attempt = 0; attempt < 6; ++attempt) {
            TerminalEmulator direct(6, 40, 20), parsed(6, 40, 20);
            parsed.setDirectPlainText(false);
            std::size_t at = 0;
            std::vector<std::size_t> cuts;
            while (at < input.size()) {
                cuts.push_back(at);
                // The first attempt writes everything at once. The others use 1 to 60 bytes, so a
                // run of 37 may arrive whole or in parts.
                const std::size_t piece = attempt == 0 ? input.size() : 1 + rng() % 60;
                const QByteArray bytes = QByteArray::fromStdString(input.substr(at, piece));
                direct.write(bytes);
                parsed.write(bytes);
                at += piece;
                // Compared after each piece and not just at the end, because later output could
                // overwrite or scroll away a difference.
                ASSERT_EQ(snapshot(direct), snapshot(parsed))
                    << readable(direct) << "\n---- through the parser:\n" << readable(parsed) << "\n" << label
                    << " (pieces of this attempt started at " << cuts.back() << ")"
                    << QByteArray::fromStdString(input.substr(at > 300 ? at - 300 : 0, std::min<std::size_t>(at, 300))).toPercentEncoding(" ;[]?").toStdString();
            }
        }
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        check(cases[i], "case " + std::to_string(i));

    // And a seeded mix of all of it.
    std::string mixed;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t pick = rng() % (std::size(cases) + 6);
        // A random prefix may stop inside a sequence or before a mode is switched off, so whatever
        // is added next meets that leftover state. The other values add a run of letters, a cursor
        // move or, four times as likely as either, a line end. The move reaches one row and one
        // column past the 6 by 40 screen.
        if (pick < std::size(cases))
            mixed += cases[pick].substr(0, rng() % (cases[pick].size() + 1));
        else if (pick == std::size(cases))
            mixed += std::string(1 + rng() % 90, char('a' + rng() % 26));
        else if (pick == std::size(cases) + 1)
            mixed += "\x1b[" + std::to_string(1 + rng() % 7) + ";" + std::to_string(1 + rng() % 41) + "H";
        else
            mixed += (rng() % 2) ? "\r\n" : "\n";
    }
    check(mixed, "mixed");
}

TEST(TerminalEmulator, WritingAsTheServerAndClearingHome)
{
    TerminalEmulator t(4, 20);
    // writeText puts text on the screen as if the server had sent it, rather than sending it out
    // like sendText.
    t.writeText(QStringLiteral("连接中...\r\n"));
    EXPECT_EQ(screenRow(t, 0), QStringLiteral("连接中..."));
    for (int i = 0; i < 10; ++i)
        t.writeText(QStringLiteral("x\r\n"));
    t.clearAndHome();
    // Back to the 4 screen rows, so the scroll-back filled by the loop is gone as well.
    EXPECT_EQ(t.lineCount(), 4);
    EXPECT_EQ(t.bufferText().trimmed(), QString());
    EXPECT_EQ(t.cursorRow(), 0);
    EXPECT_EQ(t.cursorCol(), 0);
}

TEST(TerminalHighlight, MatchesColourTheCellsTheyCoverIncludingWideCharacters)
{
    TerminalEmulator t(3, 30);
    t.write(QByteArray("中文 ERROR ok\r\n\x1b[31mERROR\x1b[0m"));
    ASSERT_TRUE(t.changeTextColorExp(QStringLiteral("ERROR"), 0xFFFF0000u, 0));
    const TerminalLine& first = t.screen().screenLine(0);
    ASSERT_EQ(first.highlights.size(), 1u);
    // A span counts cells, not characters, and leaves out its end. Two wide characters take
    // columns 0 to 3 and the space column 4, so ERROR covers 5 to 9.
    EXPECT_EQ(first.highlights[0], (HighlightSpan{5, 10, 0xFFFF0000u, 0}));
    ASSERT_TRUE(t.changeTextColorExp(QStringLiteral("文"), 0xFF00FF00u, 0));
    // Column 3 is the right half of the matched character and column 2 its left; both must be
    // coloured, and the neighbours at 1 and 4 must not.
    EXPECT_EQ(t.screen().screenLine(0).highlightAt(3)->fg, 0xFF00FF00u);
    EXPECT_EQ(t.screen().screenLine(0).highlightAt(2)->fg, 0xFF00FF00u);
    EXPECT_EQ(t.screen().screenLine(0).highlightAt(1), nullptr);
    EXPECT_EQ(t.screen().screenLine(0).highlightAt(4), nullptr);
    // The server's own colour stays in the cell; the span is laid over it.
    EXPECT_EQ(cellAt(t, 1, 0).fg, CellColor::indexed(1));
    EXPECT_EQ(t.screen().screenLine(1).highlightAt(0)->fg, 0xFFFF0000u);
    // An unclosed group is no valid pattern, which the call reports by returning false.
    EXPECT_FALSE(t.changeTextColorExp(QStringLiteral("("), 1, 0));
}

TEST(TerminalHighlight, ColoursParseInTheirThreeForms)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> argb;
    };
    // Three digits are doubled, so F00 reads as FF0000, and both short forms get full opacity.
    // Eight digits already begin with the alpha value. Other lengths and non-hex digits give no
    // colour, as does empty text.
    const Case cases[] = {{"#F00", 0xFFFF0000u}, {"F00", 0xFFFF0000u},     {"#00ff7f", 0xFF00FF7Fu},
                          {"80112233", 0x80112233u}, {"#12345", std::nullopt}, {"#GGG", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(HighlightPass::parseColor(QString::fromLatin1(c.text)), c.argb) << c.text;
}

TEST(TerminalHighlight, TheIncrementalPassEqualsAFullPassAfterEveryChunk)
{
    std::mt19937 rng(7);
    // The erase and the cursor-up sequence change lines that were already coloured, which an
    // incremental pass has to notice.
    const char* words[] = {"ERROR", "warn", "192.168.1.20", "ok", "中文", "error", " ", "\r\n", "\x1b[2K", "\x1b[A"};
    TerminalEmulator incremental(8, 40, 100);
    TerminalEmulator reference(8, 40, 100);
    HighlightPass pass;
    // The third pattern also matches inside the first one's matches, so the result depends on how
    // overlapping rules are laid over each other.
    const std::vector<std::pair<QString, QString>> rules{
        {QStringLiteral("ERROR|error"), QStringLiteral("#F00")},
        {QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"), QStringLiteral("#00ff00")},
        {QStringLiteral("rror"), QStringLiteral("0000FF")},
        {QStringLiteral("(bad"), QStringLiteral("#fff")}, // skipped: bad pattern
    };
    pass.setRules(rules);
    ASSERT_EQ(pass.rules().size(), 3u);
    std::size_t visitedTotal = 0;
    for (int chunk = 0; chunk < 300; ++chunk) {
        QByteArray bytes;
        for (int i = 0; i < 6; ++i)
            bytes += words[rng() % std::size(words)];
        incremental.write(bytes);
        reference.write(bytes);
        if (chunk == 150) {
            // Drops the third rule, so its spans must also vanish from lines that have not changed
            // since.
            pass.setRules({rules[0], rules[1]}); // a rule change recolours everything
        }
        // run and runLines return how much they visited; the sum feeds the limit at the end of the
        // test.
        visitedTotal += pass.run(incremental);
        // What a view shows of the scroll-back gets its colours as it is shown.
        visitedTotal += pass.runLines(incremental, 0, incremental.lineCount() - 1);

        // changeTextColorExp adds to the spans already present, so the reference starts clean each
        // time and then applies the accepted rules in the order the pass holds them.
        for (qint64 i = 0; i < reference.lineCount(); ++i)
            reference.screen().line(std::size_t(i)).highlights.clear();
        for (const HighlightRule& rule : pass.rules())
            reference.changeTextColorExp(*rule.pattern, rule.foreground, rule.background);
        // Both emulators got the same bytes; equal line counts are needed before lines can be
        // compared by index.
        ASSERT_EQ(incremental.lineCount(), reference.lineCount());
        for (qint64 i = 0; i < reference.lineCount(); ++i) {
            const auto& a = incremental.screen().line(std::size_t(i)).highlights;
            const auto& b = reference.screen().line(std::size_t(i)).highlights;
            ASSERT_EQ(a, b) << "chunk " << chunk << " line " << i;
        }
    }
    // It did not rescan the whole buffer every time.
    EXPECT_LT(visitedTotal, std::size_t(300) * std::size_t(incremental.lineCount()) / 4);
}

