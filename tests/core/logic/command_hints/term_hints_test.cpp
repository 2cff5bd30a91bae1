/*
 * Pins the helpers behind the terminal's command hints: building and ranking the hint list,
 * placing the popup, reading the argument of a cd command, resolving a directory and parsing an
 * assistant's answer. Each helper gets its whole input as arguments, so most tests are tables of
 * input and expected result. Hints come in a fixed sequence, with the assistant entry first, then
 * history, then the catalogue.
 */
#include "core/logic/command_hints/term_hints.h"

#include <gtest/gtest.h>

using namespace orvane::core;

namespace {

// Filled once, on the first call, and then shared by the tests that use the full catalogue. The
// ranking test builds its own service instead, because it changes usage counts.
ShortcutSearchService& catalogue()
{
    static ShortcutSearchService service = [] {
        ShortcutSearchService s;
        s.init(ShortcutCommands::defaultShortcutCommands());
        return s;
    }();
    return service;
}

QStringList commands(const QList<ShortcutCommandPtr>& hints)
{
    QStringList out;
    for (const auto& h : hints)
        out << h->command;
    return out;
}

} // namespace

TEST(TermHints, AssistantFirstThenHistoryThenExactCatalogueMatchesWithoutDuplicates)
{
    // "git stash" appears twice to show that history is reduced to one hint per command, and "ls"
    // does not match the typed text.
    const QStringList history{"git stash", "ls", "git status", "git stash"};
    const auto hints = TermHints::filterCommands(QStringLiteral("git st"), history, catalogue());
    ASSERT_GE(hints.size(), 3);
    EXPECT_EQ(hints[0]->type, CommandType::ai);
    EXPECT_EQ(hints[0]->command, QStringLiteral("AI"));
    EXPECT_EQ(hints[0]->description, QStringLiteral("使用AI查询"));
    EXPECT_EQ(commands(hints).mid(1), (QStringList{"git stash", "git status"}));
    EXPECT_EQ(hints[2]->description, QStringLiteral("历史命令"));
    // History hints carry this fixed count instead of a real tally: "git status" occurs just once
    // in the history above.
    EXPECT_EQ(hints[2]->usageCount, 999999);
    // "git status" is history, so it does not come again from the catalogue.
    EXPECT_EQ(commands(hints).count(QStringLiteral("git status")), 1);

    // The catalogue search ignores case, but the hint list keeps only matches in the typed case,
    // so "Git" leaves the assistant entry alone.
    EXPECT_EQ(commands(TermHints::filterCommands(QStringLiteral("Git"), {}, catalogue())), QStringList{"AI"});
    // Without typed text there are no hints at all, not even the assistant entry.
    EXPECT_TRUE(TermHints::filterCommands(QString(), history, catalogue()).isEmpty());
}

TEST(TermHints, CatalogueMatchesRankByUseThenRecency)
{
    ShortcutSearchService local;
    auto make = [](const char* c) {
        auto e = std::make_shared<ShortcutCommand>();
        e->command = QString::fromUtf8(c);
        return e;
    };
    auto a = make("tar -c"), b = make("tar -x"), c = make("tar -t");
    local.init({a, b, c});
    // b and c both end up with a count of 1, so the time of last use decides: b was used just now,
    // c a minute ago. a has no count and comes last, although it was added first.
    b->updateUsage();
    c->usageCount = 1;
    c->lastUsedTime = QDateTime::currentDateTime().addSecs(-60);
    EXPECT_EQ(commands(TermHints::filterCommands(QStringLiteral("tar"), {}, local)).mid(1),
              (QStringList{"tar -x", "tar -t", "tar -c"}));
}

TEST(TermHints, PopupPlacementFollowsTheCursorAndStaysInside)
{
    struct Case {
        QRect cursor;
        QSize view;
        int hints;
        QPoint expected;
    };
    // With room, the popup sits 30 right of and 35 below the cursor's corner: (100, 100) gives
    // (130, 135). Too far right, it ends 12 before the edge: 1000 - 280 - 12 = 708. On the left it
    // stops at 12. At y 500 it would end at 751 in a view of 600, so it moves above the cursor to
    // 286. At y 150 in a view of 300 neither side has room, as above would be -64, so it rests 12
    // from the bottom at 72.
    const Case cases[] = {
        {QRect(100, 100, 9, 19), QSize(1000, 600), 3, QPoint(130, 135)},
        {QRect(900, 100, 9, 19), QSize(1000, 600), 3, QPoint(1000 - 280 - 12, 135)},
        {QRect(-40, 100, 9, 19), QSize(200, 600), 1, QPoint(12, 135)},
        {QRect(100, 500, 9, 19), QSize(1000, 600), 10, QPoint(130, 500 - 216 + 2)},
        {QRect(100, 150, 9, 19), QSize(1000, 300), 4, QPoint(130, 300 - 216 - 12)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermHints::placePopup(c.cursor, c.view, c.hints), c.expected);
    // An empty list still takes the height of 54, and long lists stop growing at 216, which is
    // four times that.
    EXPECT_EQ(TermHints::popupHeight(0), 54);
    EXPECT_EQ(TermHints::popupHeight(9), 216);
}

TEST(TermHints, CdIsRecognisedOnlyAsACommandWord)
{
    struct Case {
        const char* line;
        // nullopt means the line has no cd command, while an empty string means cd was typed
        // without an argument.
        std::optional<QString> argument;
    };
    // cd counts at the start of a line or after &&, ; or |, where a new command begins. As an
    // argument, a redirect target, part of a comment or part of a longer word it does not. The
    // argument ends before the next operator, so "cd /srv && ls" gives "/srv".
    const Case cases[] = {
        {"  cd ../log", QStringLiteral("../log")},
        {"cd /srv && ls", QStringLiteral("/srv")},
        {"echo cd x", std::nullopt},
        {"echo x > cd", std::nullopt},
        {"echo x # cd y", std::nullopt},
        {"cd ../log", QStringLiteral("../log")},
        {"cd", QString()},
        {"ls && cd /tmp", QStringLiteral("/tmp")},
        {"make; cd build && ls", QStringLiteral("build")},
        {"abcd /etc", std::nullopt},
        {"echo cdrom", std::nullopt},
        {"mkdir x | cd x", QStringLiteral("x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermHints::cdArgument(QString::fromUtf8(c.line)), c.argument) << c.line;
}

TEST(TermHints, DirectoriesResolvePartByPart)
{
    struct Case {
        const char* current;
        const char* argument;
        const char* expected;
    };
    // For "../log" the ".." first removes www from /var/www, then log is appended, giving
    // /var/log. Going up from the root stays at the root, and "." parts and a trailing slash
    // disappear.
    const Case cases[] = {
        {"/var/www", "../log", "/var/log"},
        {"/var/www", "", "/var/www"},
        {"/var/www", "/etc", "/etc"},
        {"/var/www", "~", "/home/alice"},
        {"/var/www", "~/src", "/home/alice/src"},
        {"/", "..", "/"},
        {"/var", "..", "/"},
        {"/var", "./a/./b/", "/var/a/b"},
        {"/", "tmp", "/tmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermHints::resolveDirectory(QString::fromUtf8(c.current), QString::fromUtf8(c.argument),
                                              QStringLiteral("/home/alice")),
                  QString::fromUtf8(c.expected))
            << c.current << " + " << c.argument;
    // Without a known home directory "~" falls back to /root.
    EXPECT_EQ(TermHints::resolveDirectory(QStringLiteral("/x"), QStringLiteral("~"), QString()), QStringLiteral("/root"));
}

TEST(TermHints, AssistantSuggestionsAreReadFromTheResultTag)
{
    // Text before the tag is skipped. The pair holds the command first and the description second.
    const auto s = TermHints::parseAssistantSuggestion(
        QStringLiteral("思考…<结果> {\"command\": \"du -sh *\", \"description\": \"统计大小\"} </结果>"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->first, QStringLiteral("du -sh *"));
    EXPECT_EQ(s->second, QStringLiteral("统计大小"));
    // A missing tag and unreadable JSON both give no suggestion, so a caller has to check before
    // using the pair.
    EXPECT_FALSE(TermHints::parseAssistantSuggestion(QStringLiteral("no tag")).has_value());
    EXPECT_FALSE(TermHints::parseAssistantSuggestion(QStringLiteral("<结果>{bad json}</结果>")).has_value());
}
