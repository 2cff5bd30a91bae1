/*
 * Writes known text into small emulators, searches the buffer and compares the hits with cells
 * worked out by hand. A hit is given as start row, start column, end row and end column, the end
 * column being one past the last matched cell. Checks on the hit list alone go through a helper
 * with a throwaway search object. Checks on the current hit, painting or a bad pattern keep their
 * own object, because that state lives in it between calls.
 */
#include "platform/terminal/terminal_emulator.h"
#include "platform/terminal/terminal_search.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

// The hits are returned by value, so they outlive the local search. A failed run is a non-fatal
// failure here: the test goes on with whatever list is left.
std::vector<SearchHit> find(const TerminalEmulator& t, const QString& needle, TerminalSearch::Options options = {})
{
    TerminalSearch search;
    QString error;
    EXPECT_TRUE(search.run(t.screen(), needle, options, UINT64_MAX, &error)) << error.toStdString();
    return search.hits();
}

TEST(TerminalSearch, MatchRunsOverSoftWrappedRows)
{
    TerminalEmulator t(4, 10, 100);
    t.write("hello world again\r\nworld");
    // "hello worl" / "d again" / "world"
    const auto hits = find(t, QStringLiteral("world"));
    ASSERT_EQ(hits.size(), 2u);
    // The match begins at column 6 of row 0, and its "d" is the first cell of row 1, hence the end
    // at column 1.
    EXPECT_EQ(hits[0], (SearchHit{0, 6, 1, 1}));
    EXPECT_EQ(hits[1], (SearchHit{2, 0, 2, 5}));
    // A hard line break is not crossed.
    EXPECT_TRUE(find(t, QStringLiteral("again world")).empty());
}

TEST(TerminalSearch, TrailingBlanksOfAWrappedRowCount)
{
    TerminalEmulator t(4, 6, 100);
    t.write("ab    cd");             // "ab    " wraps to "cd"
    const auto hits = find(t, QStringLiteral("b    c"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (SearchHit{0, 1, 1, 1}));
}

TEST(TerminalSearch, WideCharactersCoverBothCells)
{
    TerminalEmulator t(4, 20, 100);
    // The literal is split before "abc" because those letters are hex digits and would be read as
    // part of the \x87 escape.
    t.write("x\xe4\xb8\xad\xe6\x96\x87" "abc \xf0\x9f\x98\x80!");
    // x=0, 中=1-2, 文=3-4, a=5, b=6, c=7, ' '=8, 😀=9-10, !=11
    auto hits = find(t, QStringLiteral("文a"));
    ASSERT_EQ(hits.size(), 1u);
    // 文 starts at column 3 and "a" sits in column 5, so the exclusive end is 6.
    EXPECT_EQ(hits[0], (SearchHit{0, 3, 0, 6}));
    hits = find(t, QString::fromUtf8("\xf0\x9f\x98\x80!"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (SearchHit{0, 9, 0, 12}));
}

TEST(TerminalSearch, CaseAndRegularExpressionToggles)
{
    TerminalEmulator t(6, 40, 100);
    t.write("Error: disk 12\r\nerror: net 7\r\nno ERROR here (a+b)\r\n");
    struct Case {
        const char* needle;
        bool caseSensitive;
        bool regex;
        std::size_t hits;
    } cases[] = {
        {"error", false, false, 3},
        {"error", true, false, 1},
        {"(a+b)", false, false, 1},   // literal, not a group
        {"\\d+", false, true, 2},
        {"\\d+", false, false, 0},    // literal backslash-d
        {"^e\\w+", true, true, 1},
        {"ÉRROR", false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(t, QString::fromUtf8(c.needle), {c.caseSensitive, c.regex}).size(), c.hits) << c.needle;

    TerminalSearch search;
    QString error;
    // The pattern does not compile as a regular expression: the run returns false, fills in the
    // message and leaves neither hits nor a current one.
    EXPECT_FALSE(search.run(t.screen(), QStringLiteral("(unclosed"), {false, true}, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(search.hits().empty());
    EXPECT_EQ(search.current(), -1);
}

TEST(TerminalSearch, CurrentHitStepsWithWrapAround)
{
    TerminalEmulator t(10, 20, 100);
    t.write("a\r\nmark\r\nb\r\nmark\r\nc\r\nmark\r\n");
    TerminalSearch search;
    // The fourth argument is the row the current hit is chosen from. The marks are on rows 1, 3
    // and 5, so row 3 picks index 1.
    ASSERT_TRUE(search.run(t.screen(), QStringLiteral("mark"), {}, 3, nullptr));
    ASSERT_EQ(search.hits().size(), 3u);
    EXPECT_EQ(search.current(), 1); // the hit on row 3
    EXPECT_EQ(search.step(true), 2);
    EXPECT_EQ(search.step(true), 0); // wraps to the top
    EXPECT_EQ(search.step(false), 2); // and back to the bottom
    ASSERT_TRUE(search.run(t.screen(), QStringLiteral("mark"), {}, UINT64_MAX, nullptr));
    EXPECT_EQ(search.current(), 2); // from the bottom: the last one
    ASSERT_TRUE(search.run(t.screen(), QStringLiteral("nothing"), {}, 0, nullptr));
    EXPECT_EQ(search.step(true), -1);
}

TEST(TerminalSearch, RowSpansForPainting)
{
    TerminalEmulator t(6, 5, 100);
    t.write("..abcdefghijkl..");   // "..abc" "defgh" "ijkl." "."
    TerminalSearch search;
    ASSERT_TRUE(search.run(t.screen(), QStringLiteral("abcdefghijkl"), {}, UINT64_MAX, nullptr));
    std::vector<TerminalSearch::RowSpan> spans;
    search.spansOnRow(0, 5, spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].startCol, 2);
    EXPECT_EQ(spans[0].endCol, 5);
    EXPECT_TRUE(spans[0].current);
    // The same vector is passed again and still holds one span afterwards, so each call replaces
    // its contents.
    search.spansOnRow(1, 5, spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].startCol, 0);
    EXPECT_EQ(spans[0].endCol, 5);
    search.spansOnRow(2, 5, spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].endCol, 4);
    search.spansOnRow(3, 5, spans);
    EXPECT_TRUE(spans.empty());
}

// The whole scroll-back is searched, and hits keep their absolute rows as
// the oldest lines drop out.
TEST(TerminalSearch, SearchesTheScrollBack)
{
    TerminalEmulator t(5, 30, 50);
    for (int i = 0; i < 200; ++i)
        t.write(QByteArray("line ") + QByteArray::number(i) + "\r\n");
    const auto hits = find(t, QStringLiteral("line 1\\d\\d$"), {false, true});
    // Only the newest lines survive (the scroll-back limit plus the screen, the cursor row empty).
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().startRow, t.screen().firstAbsolute());
    EXPECT_EQ(hits.size(), std::size_t(t.lineCount() - 1));
}

} // namespace
