#include "platform/terminal/terminal_emulator.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

// The buffer as the user reads it: text, and the colour and attributes of
// every character, logical line by logical line (soft wraps joined).
std::vector<std::string> logicalLines(const TerminalEmulator& t)
{
    std::vector<std::string> out;
    std::string current;
    for (qint64 i = 0; i < t.lineCount(); ++i) {
        const TerminalLine& line = t.screen().line(std::size_t(i));
        if (!line.wrapped && i > 0) {
            out.push_back(current);
            current.clear();
        }
        const bool continues = i + 1 < t.lineCount() && t.screen().line(std::size_t(i + 1)).wrapped;
        int width = continues ? t.cols() : line.usedWidth();
        // The hole a wide character left when it moved to the next row.
        if (continues && t.screen().line(std::size_t(i + 1)).cells.size() > 0
            && t.screen().line(std::size_t(i + 1)).cells[0].width == 2
            && (int(line.cells.size()) < width || line.cells[std::size_t(width - 1)].ch == 0))
            --width;
        for (int col = 0; col < width; ++col) {
            const TerminalCell cell = col < int(line.cells.size()) ? line.cells[std::size_t(col)] : TerminalCell();
            if (cell.isContinuation())
                continue;
            current += QString::fromUcs4(cell.ch ? &cell.ch : U" ", 1).toStdString();
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
            current.append("{").append(std::to_string(cell.fg.packed)).append(",").append(std::to_string(cell.attrs)).append("}");
            for (const auto& [c, extra] : line.combining) {
                if (c == col)
                    current += QString::fromUcs4(extra.data(), qsizetype(extra.size())).toStdString();
            }
        }
    }
    out.push_back(current);
    // Blank lines at the end are the screen's filling, not content.
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

QByteArray sampleOutput()
{
    QByteArray out;
    out += "short line\r\n";
    out += QByteArray(150, 'x') + "\r\n"; // wraps at 80
    out += "\x1b[31mred \x1b[1;4mbold underlined\x1b[0m plain " + QByteArray(70, '-') + "\r\n";
    for (int i = 0; i < 30; ++i)
        out += "\xe4\xb8\xad\xe6\x96\x87"; // 中文, wide
    out += "\r\n";
    out += "e\xcc\x81 combining " + QByteArray(90, 'c') + "e\xcc\x81" + "\r\n";
    out += "\r\n"; // an empty line stays
    out += "\x1b[44m   background \x1b[0m\r\n";
    for (int i = 0; i < 40; ++i)
        out += "filler " + QByteArray::number(i) + " " + QByteArray(i * 3, 'f') + "\r\n";
    out += "$ prompt with text";
    return out;
}

TEST(TerminalReflow, ShrinkThenGrowGivesBackTheSameLines)
{
    struct Case {
        int narrow;
        int rows;
    } cases[] = {{30, 24}, {7, 24}, {5, 24}, {79, 10}, {41, 50}};
    for (const Case& c : cases) {
        TerminalEmulator t(c.rows, 80, 5000);
        t.write(sampleOutput());
        const auto before = logicalLines(t);
        const QString cursorChar = t.lineText(t.lineCount() - t.rows() + t.cursorRow());
        t.resize(c.narrow, c.rows);
        EXPECT_EQ(logicalLines(t), before) << "at " << c.narrow << " columns";
        t.resize(80, c.rows);
        EXPECT_EQ(logicalLines(t), before) << "back from " << c.narrow << " columns";
        EXPECT_EQ(t.cursorCol(), 18) << c.narrow;
        EXPECT_EQ(t.lineText(t.lineCount() - t.rows() + t.cursorRow()), cursorChar) << c.narrow;
    }
}

TEST(TerminalReflow, GrowJoinsRowsAndShrinkSplitsThem)
{
    TerminalEmulator t(6, 10, 100);
    t.write("0123456789abcdefghij\r\nnext");
    // Two rows of the first line, then "next".
    EXPECT_EQ(t.lineText(0), QStringLiteral("0123456789"));
    t.resize(20, 6);
    EXPECT_EQ(t.lineText(0), QStringLiteral("0123456789abcdefghij"));
    EXPECT_EQ(t.lineText(1), QStringLiteral("next"));
    EXPECT_EQ(t.cursorRow(), 1);
    EXPECT_EQ(t.cursorCol(), 4);
    t.resize(4, 6);
    EXPECT_EQ(t.lineText(0), QStringLiteral("0123"));
    EXPECT_EQ(t.lineText(4), QStringLiteral("ghij"));
    EXPECT_EQ(t.lineText(5), QStringLiteral("next"));
    EXPECT_EQ(t.cursorRow(), 5);
    EXPECT_EQ(t.cursorCol(), 3); // after "next" at the edge: on the last column
}

TEST(TerminalReflow, CursorStaysOnItsCharacterAndOutputContinuesThere)
{
    TerminalEmulator t(5, 20, 100);
    t.write("$ a command that wraps here");
    t.write("\x1b[6D"); // back onto the "s" of "wraps", the second row's second cell
    const TerminalLine& before = t.screen().screenLine(t.cursorRow());
    const char32_t under = before.cells[std::size_t(t.cursorCol())].ch;
    for (int cols : {9, 33, 13, 20}) {
        t.resize(cols, 5);
        const TerminalLine& line = t.screen().screenLine(t.cursorRow());
        ASSERT_LT(t.cursorCol(), int(line.cells.size())) << cols;
        EXPECT_EQ(line.cells[std::size_t(t.cursorCol())].ch, under) << cols;
    }
    t.write("X");
    EXPECT_EQ(t.bufferText().trimmed(), QStringLiteral("$ a command that wrapX here"));
}

TEST(TerminalReflow, WideCharactersAreNeverCut)
{
    TerminalEmulator t(6, 10, 100);
    t.write("ab\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97xyz"); // ab中文字xyz: 11 cells
    t.resize(3, 6);
    // "ab" + 中 would straddle: 中 moves down.
    EXPECT_EQ(t.lineText(0), QStringLiteral("ab"));
    EXPECT_EQ(t.lineText(1), QString::fromUtf8("\xe4\xb8\xad"));
    EXPECT_EQ(t.bufferText().remove(QLatin1Char('\n')), QString::fromUtf8("ab\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97xyz"));
    t.resize(10, 6);
    EXPECT_EQ(t.lineText(0), QString::fromUtf8("ab\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97") + QStringLiteral("xy"));
    EXPECT_EQ(t.lineText(1), QStringLiteral("z"));
}

TEST(TerminalReflow, AlternateScreenIsCutNotReflowed)
{
    TerminalEmulator t(4, 10, 100);
    t.write("0123456789abc\r\n");
    t.write("\x1b[?1049h\x1b[H" "ALTSCREEN!");
    t.resize(5, 4);
    EXPECT_EQ(t.lineText(t.lineCount() - 4), QStringLiteral("ALTSC"));
    // The primary buffer is cut too while hidden (as xterm does), not
    // re-wrapped against a width it was not drawn at.
    t.write("\x1b[?1049l");
    EXPECT_EQ(t.lineText(0), QStringLiteral("01234"));
    EXPECT_EQ(t.lineText(1), QStringLiteral("abc"));
}

} // namespace
