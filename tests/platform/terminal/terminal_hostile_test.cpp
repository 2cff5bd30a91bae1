// What a hostile or careless host can send: sequences longer than libvterm
// holds, strings without an end, private strings, floods of marks and links.
// None may hurt the emulator, and what a terminal would show still shows.
#include "platform/terminal/sequence_gate.h"
#include "platform/terminal/terminal_emulator.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvane::platform;

namespace {

const TerminalCell& cellAt(const TerminalEmulator& t, int row, int col)
{
    static const TerminalCell blank;
    const TerminalLine& line = t.screen().screenLine(row);
    return col < int(line.cells.size()) ? line.cells[std::size_t(col)] : blank;
}

// Everything a view could observe of the buffer and the cursor.
std::string snapshot(const TerminalEmulator& t)
{
    std::string s;
    for (qint64 i = 0; i < t.lineCount(); ++i) {
        const TerminalLine& line = t.screen().line(std::size_t(i));
        s += line.wrapped ? "+" : "|";
        for (int c = 0; c < line.usedWidth(); ++c) {
            const TerminalCell& cell = line.cells[std::size_t(c)];
            s += std::to_string(cell.ch) + "/" + std::to_string(cell.fg.packed) + "/" + std::to_string(cell.bg.packed)
                + "/" + std::to_string(cell.attrs) + "/" + std::to_string(cell.width) + "/"
                + t.linkAt(i, c).toStdString() + "/" + std::to_string(t.underlineColour(cell).packed) + ",";
        }
        for (const auto& [col, marks] : line.combining)
            s += " +" + std::to_string(col) + ":" + std::to_string(marks.size());
        s += "\n";
    }
    s += "cursor " + std::to_string(t.cursorRow()) + "," + std::to_string(t.cursorCol());
    s += " title " + t.title().toStdString();
    return s;
}

std::string render(const QByteArray& input, int rows = 6, int cols = 40)
{
    TerminalEmulator t(rows, cols, 20);
    t.write(input);
    return snapshot(t);
}

QByteArray repeated(const char* piece, int times, const char* separator = ";")
{
    QByteArray out;
    for (int i = 0; i < times; ++i) {
        if (i > 0)
            out += separator;
        out += piece;
    }
    return out;
}

const QByteArray kPrompt = "\x1b[0;1;2;3;4;5;7;9;38;2;10;20;30;48;2;40;50;60mX\x1b[m";

struct HostileCase {
    const char* name;
    QByteArray input;
    QByteArray meaning; // short sequences that say the same, or what a terminal shows
};

std::vector<HostileCase> hostileCases()
{
    const QByteArray longText(100000, 'a');
    return {
        {"seventeen parameters", "\x1b[" + repeated("1", 17) + "mX", "\x1b[1mX"},
        {"fifty-nine zeros", "\x1b[31m\x1b[" + repeated("0", 59) + "mX", "X"},
        {"the prompt colour", kPrompt + "Y", "\x1b[0;1;2;3;4;5;7;9m\x1b[38;2;10;20;30m\x1b[48;2;40;50;60mX\x1b[mY"},
        {"colours at the cut", "\x1b[" + repeated("1", 12) + ";38;5;200;48;2;1;2;3;58;2;4;5;6;4mX",
         "\x1b[1m\x1b[38;5;200m\x1b[48;2;1;2;3m\x1b[58;2;4;5;6m\x1b[4mX"},
        {"colon colours at the cut", "\x1b[" + repeated("3", 14) + ";38:2::10:20:30;4:3mX",
         "\x1b[3m\x1b[38:2::10:20:30m\x1b[4:3mX"},
        {"three hundred parameters", "\x1b[" + repeated("7", 299) + ";31mX", "\x1b[7;31mX"},
        {"a huge sub-parameter list", "\x1b[4:3:" + repeated("1", 200, ":") + ";31mX", "\x1b[4:3;31mX"},
        {"a huge colon colour", "\x1b[38:5:" + repeated("9", 300, ":") + "mX", "\x1b[38:5:9mX"},
        {"a CSI with seventeen parameters", "ab\x1b[" + repeated("2", 17) + "HX", "abX"},
        {"thousands of parameters elsewhere", "ab\x1b[" + repeated("5", 5000) + "rX", "abX"},
        {"numbers past any screen", "\x1b[99999999999999999999999999;3HX\x1b[99999999999999999999CY",
         "\x1b[65535;3HX\x1b[999CY"},
        {"a number past libvterm's flags", "\x1b[2147483648mX", "X"},
        {"many private marks", "\x1b[" + QByteArray(500, '?') + "25lX", "X"},
        {"many intermediates", "\x1b[2" + QByteArray(500, ' ') + "qX\x1b" + QByteArray(300, '(') + "0Y", "XY"},
        {"an endless OSC", "\x1b]0;" + longText + "\x07X", "X"},
        {"an endless OSC ended by ST", "\x1b]2;" + longText + "\x1b\\X", "X"},
        {"an endless hyperlink", "\x1b]8;;http://" + longText + "\x1b\\X\x1b]8;;\x1b\\", "X"},
        {"an endless DCS", "\x1bP" + longText + "\x1b\\X", "X"},
        {"an endless APC", "\x1b_" + longText + "\x1b\\X", "X"},
        {"a PM", "\x1b^private message\x1b\\X", "X"},
        {"an SOS", "\x1bXstart of string\x1b\\X", "X"},
        {"an APC of a picture", "\x1b_Gf=100,a=T;iVBORw0KGgo=\x1b\\X", "X"},
        {"an APC cut by another sequence", "\x1b_never ended\x1b[32mX", "\x1b[32mX"},
        {"an APC cancelled", "\x1b_abc\x18X", "X"},
        {"controls inside an OSC", "\x1b]0;ti\rtle\x07X", "\r\x1b]0;title\x07X"},
        {"a DCS other than a status request", "\x1bP1;2|17/ab\x1b\\X", "X"},
        {"a flood of combining marks", "e" + repeated("\xcc\x81", 2000, "") + "X",
         "e" + repeated("\xcc\x81", SequenceGate::kMaxMarks, "") + "X"},
        {"save and restore with CSI s and u", "ab\x1b[sX\r\n\x1b[uY", "ab\x1b" "7X\r\n\x1b" "8Y"},
        {"nothing but escapes", QByteArray(3000, '\x1b') + "cX", "\x1b" "cX"},
        // libvterm repeats its last glyph's width: after no glyph or a lone
        // mark (width 0) REP would never end.
        {"REP before any character", "\x1b[5bX", "X"},
        {"REP after a lone mark", "\xcc\x81\x1b[5bX", "\xcc\x81X"},
        {"REP after a CSI opened past intermediates", "\x1b&\xff[0bX", "X"},
        {"REP after a letter", "a\x1b[3bX", "aaaaX"},
        // C1 controls written as characters would walk the cursor back off the line.
        {"C1 controls as characters", "a\xc2\x85\xc2\x9b\xc2\x9fX", "aX"},
    };
}

} // namespace

TEST(TerminalHostile, HostileSequencesShowWhatTheirShortFormsShow)
{
    for (const HostileCase& c : hostileCases()) {
        EXPECT_EQ(render(c.input), render(c.meaning)) << c.name;
    }
}

TEST(TerminalHostile, ThePromptColourLandsOnItsCell)
{
    TerminalEmulator t(3, 20);
    t.write(kPrompt + "Y");
    const TerminalCell& x = cellAt(t, 0, 0);
    EXPECT_EQ(x.ch, U'X');
    EXPECT_EQ(x.fg, CellColor::rgb(10, 20, 30));
    EXPECT_EQ(x.bg, CellColor::rgb(40, 50, 60));
    EXPECT_EQ(x.attrs, AttrBold | AttrDim | AttrItalic | AttrUnderline | AttrBlink | AttrInverse | AttrStrike);
    const TerminalCell& y = cellAt(t, 0, 1);
    EXPECT_TRUE(y.fg.isDefault());
    EXPECT_TRUE(y.bg.isDefault());
    EXPECT_EQ(y.attrs, 0);
}

TEST(TerminalHostile, CsiSSetsSideMarginsOnlyWhileLeftRightMarginModeIsOn)
{
    struct Case {
        const char* input;
        const char* row0;
    };
    const Case cases[] = {
        {"ab\x1b[sX\x1b[uY", "abY"},                   // save, restore
        {"\x1b[?69hab\x1b[2;5sX", "Xb"},              // DECSLRM: the margins set, the cursor home
        {"\x1b[?69h\x1b[?69lab\x1b[sX\x1b[uY", "abY"}, // the mode off again
        {"\x1b[?69h\x1b[!pab\x1b[sX\x1b[uY", "abY"},   // a soft reset turns it off
        {"\x1b[?69h\x1b" "cab\x1b[sX\x1b[uY", "abY"},  // so does a full reset
    };
    for (const Case& c : cases) {
        TerminalEmulator t(3, 20);
        t.write(QByteArray(c.input));
        EXPECT_EQ(t.screen().screenLine(0).text().toStdString(), c.row0) << c.input;
    }
}

// Found by the fuzz target: a narrower screen keeps no marks and no wide
// character beyond its new width.
TEST(TerminalHostile, NarrowingKeepsMarksAndWideCharactersInsideTheScreen)
{
    TerminalEmulator t(4, 12, 20);
    t.write(QByteArray("\x1b[?1049habcdefghije\xcc\x81\r\n\xe4\xb8\xad"));
    t.resize(5, 4);
    for (int row = 0; row < t.rows(); ++row) {
        for (const auto& [col, marks] : t.screen().screenLine(row).combining)
            EXPECT_LT(col, t.cols()) << row;
    }
    t.write(QByteArray("\x1b[?1049l\xe4\xb8\xad\xe4\xb8\xad"));
    t.resize(1, 4);
    for (qint64 row = 0; row < t.lineCount(); ++row) {
        const TerminalLine& line = t.screen().line(std::size_t(row));
        ASSERT_LE(int(line.cells.size()), 1) << row;
        for (const TerminalCell& cell : line.cells)
            EXPECT_LE(cell.width, 1) << row;
    }
    EXPECT_TRUE(t.bufferText().contains(QStringLiteral("\u4E2D")));
}

// Found by the fuzz target: lines narrowed while the alternate screen was
// shown come back from the scroll-back no wider than the screen.
TEST(TerminalHostile, RowsBroughtBackFromTheScrollBackFitTheScreen)
{
    TerminalEmulator t(20, 81, 50);
    for (int i = 0; i < 20; ++i)
        t.write(QByteArray(81, char('a' + i)) + "\r\n");
    t.write(QByteArray("\x1b[?1049h"));
    t.resize(30, 9);
    t.resize(74, 21);
    t.write(QByteArray("\x1b[?1049l"));
    for (int row = 0; row < t.rows(); ++row)
        EXPECT_LE(int(t.screen().screenLine(row).cells.size()), t.cols()) << row;
}

TEST(TerminalHostile, ASizeBeyondAnyWindowIsBounded)
{
    TerminalEmulator t(1 << 20, 1 << 20, 0);
    EXPECT_EQ(t.rows(), TerminalScreen::kMaxSize);
    EXPECT_EQ(t.cols(), TerminalScreen::kMaxSize);
    t.resize(5, 3);
    t.resize(1 << 30, 1 << 30);
    EXPECT_EQ(t.rows(), TerminalScreen::kMaxSize);
    EXPECT_EQ(t.cols(), TerminalScreen::kMaxSize);
    t.write(QByteArray("\x1b[99999;99999Hend"));
    EXPECT_EQ(t.cursorRow(), TerminalScreen::kMaxSize - 1);
}

TEST(TerminalHostile, AnySplitOfHostileInputGivesTheSameScreen)
{
    QByteArray all;
    for (const HostileCase& c : hostileCases()) {
        if (c.input.size() < 2000)
            all += c.input + "\r\n";
    }
    const std::string whole = render(all, 10, 30);
    for (qsizetype split = 1; split < all.size(); ++split) {
        TerminalEmulator t(10, 30, 20);
        t.write(all.left(split));
        t.write(all.mid(split));
        ASSERT_EQ(snapshot(t), whole) << "split at " << split;
    }
    // One byte at a time, the long ones too.
    for (const HostileCase& c : hostileCases()) {
        TerminalEmulator t(6, 40, 20);
        for (const char b : c.input)
            t.write(&b, 1);
        EXPECT_EQ(snapshot(t), render(c.meaning)) << c.name;
    }
}

// A long line at a narrow width and a flood of links take the direct paths
// that used to rescan; they must still give what the parser gives.
TEST(TerminalHostile, AnUnbrokenLineAtANarrowWidthEqualsTheParser)
{
    QByteArray line;
    for (int i = 0; i < 20000; ++i)
        line += char('a' + i % 26);
    line += "\r\nend";
    for (const int cols : {1, 2, 10, 37}) {
        TerminalEmulator direct(5, cols, 100);
        TerminalEmulator parser(5, cols, 100);
        parser.setDirectPlainText(false);
        direct.write(line);
        parser.write(line);
        EXPECT_EQ(snapshot(direct), snapshot(parser)) << cols << " columns";
    }
}

TEST(TerminalHostile, AFloodOfLinksNeverLeavesACellPointingAtAnotherAddress)
{
    std::mt19937 rng(42);
    TerminalEmulator t(8, 30, 50);
    std::map<std::pair<qint64, int>, QString> expected; // where each link was written, by absolute row
    QByteArray input;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray address = "http://h/" + QByteArray::number(i);
        t.write("\x1b]8;;" + address + "\x1b\\L" + QByteArray::number(i % 10) + "\x1b]8;;\x1b\\ ");
        // Now and then cells move: insertions, deletions, a scroll region, the alternate screen.
        switch (rng() % 12) {
        case 0: t.write(QByteArray("\x1b[3@")); break;
        case 1: t.write(QByteArray("\x1b[2P")); break;
        case 2: t.write(QByteArray("\x1b[2;6r\x1b[3;1H\x1b[L\x1b[r")); break;
        case 3: t.write(QByteArray("\r\n")); break;
        case 4: t.write(QByteArray("\x1b[?1049h\x1b]8;;http://alt\x1b\\alt\x1b]8;;\x1b\\\x1b[?1049l")); break;
        default: break;
        }
        // Every cell with a link shows the address written with it: its
        // digit is the address's last digit.
        if (i % 97 != 0)
            continue;
        for (qint64 row = 0; row < t.lineCount(); ++row) {
            const TerminalLine& line = t.screen().line(std::size_t(row));
            for (int col = 0; col < int(line.cells.size()); ++col) {
                const QString link = t.linkAt(row, col);
                const char32_t ch = line.cells[std::size_t(col)].ch;
                if (link.isEmpty())
                    continue;
                if (ch == U'L' || ch == U' ' || ch == 0)
                    continue; // the letter and the blanks carry no digit to check
                ASSERT_TRUE(ch >= U'0' && ch <= U'9') << "a link on '" << char(ch) << "'";
                ASSERT_EQ(link.back().unicode(), ch) << link.toStdString() << " on " << char(ch);
            }
        }
    }
}
