/*
 * Checks the built-in shortcut catalogue and the prefix search over it. The catalogue hands out
 * shared pointers, and search results point to the same entries, so a use counted through a result
 * changes the catalogue for the whole process. The catalogue test expects unset usage counts and
 * therefore has to run before the search test, which counts a use at its end.
 */
#include "core/logic/command_hints/shortcut_search_service.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvane::core;

namespace {

QStringList commandsOf(const QList<ShortcutCommandPtr>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e->command;
    return out;
}

} // namespace

TEST(ShortcutCommands, TheCatalogueHasItsEntriesInOrderWithTheGivenTexts)
{
    const auto& all = ShortcutCommands::defaultShortcutCommands();
    ASSERT_EQ(all.size(), 909);
    EXPECT_EQ(all.first()->command, QStringLiteral("apk install"));
    EXPECT_EQ(all.first()->description, QStringLiteral("在Alpine Linux中安装软件包"));
    EXPECT_EQ(all.last()->command, QStringLiteral("znew"));
    EXPECT_EQ(all.last()->description, QStringLiteral("将.Z压缩包重新转化为.gz压缩包"));
    // Command texts may repeat: 909 entries hold 900 different texts, so nine of them repeat an
    // earlier one. The text alone is therefore no unique key.
    QSet<QString> distinct;
    for (const auto& e : all) {
        distinct.insert(e->command);
        EXPECT_FALSE(e->description.isEmpty()) << e->command.toStdString();
        EXPECT_EQ(e->type, CommandType::builtIn);
        EXPECT_FALSE(e->usageCount.has_value());
    }
    EXPECT_EQ(distinct.size(), 900);
    const QStringList commands = commandsOf(all);
    EXPECT_TRUE(commands.contains(QStringLiteral("dig @<服务器地址>")));
    EXPECT_TRUE(commands.contains(QStringLiteral("find. -path \"./[目录名]\" -prune -o -name \"*.txt\" -print")));
    EXPECT_TRUE(commands.contains(QStringLiteral("sudo aptitude install smartmontools")));
    // Both "exit" entries, with their own descriptions.
    QStringList exitDescriptions;
    for (const auto& e : all) {
        if (e->command == QLatin1String("exit"))
            exitDescriptions << e->description;
    }
    EXPECT_EQ(exitDescriptions, (QStringList{QStringLiteral("退出当前的shell"), QStringLiteral("停止script记录")}));
}

TEST(ShortcutSearchService, FindsEntriesByPrefixIgnoringCaseInCatalogueOrder)
{
    ShortcutSearchService service;
    service.init(ShortcutCommands::defaultShortcutCommands());
    // An empty query finds nothing, although an empty string is a prefix of every command.
    EXPECT_TRUE(service.search(QString()).isEmpty());
    EXPECT_TRUE(service.search(QStringLiteral("no-such-command")).isEmpty());
    const QStringList aptGet = commandsOf(service.search(QStringLiteral("APT-G")));
    ASSERT_EQ(aptGet.size(), 9);
    EXPECT_EQ(aptGet.first(), QStringLiteral("apt-get install"));
    EXPECT_EQ(aptGet.last(), QStringLiteral("apt-get clean"));
    const QStringList cat = commandsOf(service.search(QStringLiteral("cat")));
    // "cat" stands at both ends because results keep catalogue order: equal texts are not merged
    // and exact matches are not moved to the front.
    EXPECT_EQ(cat, (QStringList{"cat", "cat -A", "cat -s", "cat -n", "cat -b", "cat"}));
    // Entries are shared: a use counted through a search result shows in the catalogue.
    service.search(QStringLiteral("git st")).first()->updateUsage();
    for (const auto& e : ShortcutCommands::defaultShortcutCommands()) {
        if (e->command == QLatin1String("git status")) {
            // The count is an optional without a value until the first use, which makes it 1.
            EXPECT_EQ(e->usageCount, 1);
        }
    }
}
