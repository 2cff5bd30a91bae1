/*
 * Drives the snippet and snippet-group service against real boxes, checking which snippets are
 * loaded into its state and how version numbers move. Records are seeded straight into the box
 * before the service is first asked for, so its first load finds them. Fetching a group narrows
 * the loaded list, while a change to a snippet loads them all again. restart() separates what was
 * persisted from what was held in memory, and instance() is called anew after it instead of
 * reusing the old reference.
 */
#include "../service_fixture.h"

#include "core/logic/command/command_service_logic.h"
#include "core/logic/command/command_state.h"
#include "core/logic/command/command_view_state.h"

using namespace orvane;
using core::CommandGroupModel;
using core::CommandModel;
using core::CommandServiceLogic;

namespace {

QStringList ids(const QList<CommandModel>& records) { return test::fieldOf(records, &CommandModel::id); }

// A nullopt groupId and the group "0" are different stored values, though both count as the top
// level when listed.
CommandModel snippet(const QString& id, std::optional<QString> groupId, qint64 version = 1)
{
    CommandModel c;
    c.id = id;
    c.name = QStringLiteral("disk usage ") + id;
    c.code = QStringLiteral("df -h {[$mount]}");
    c.groupId = std::move(groupId);
    c.createTime = QStringLiteral("2024-05-01 13:45:10");
    c.version = version;
    return c;
}

CommandGroupModel commandGroup(const QString& id, qint64 version = 1)
{
    CommandGroupModel g;
    g.id = id;
    g.name = QStringLiteral("group ") + id;
    g.createTime = QStringLiteral("2024-05-01 13:45:10");
    g.version = version;
    return g;
}

class CommandServiceTest : public test::ServiceFixture {
protected:
    /// Stores snippets of groups "0" (twice, one without a group), A and B
    /// straight into the box, as an earlier run left them.
    void storeSample()
    {
        // An ASSERT inside this helper leaves the helper but not the calling test. The versions 4
        // and 6 differ from the default 1, so a test can tell a listed version from a carried one.
        auto commands = box("commands");
        for (const CommandModel& c : {snippet(QStringLiteral("s1"), QStringLiteral("0")), snippet(QStringLiteral("s2"), QStringLiteral("A"), 4),
                                      snippet(QStringLiteral("s3"), QStringLiteral("B"), 6), snippet(QStringLiteral("s4"), std::nullopt)})
            ASSERT_TRUE(commands->save(c));
    }
};

} // namespace

TEST_F(CommandServiceTest, TheFirstLoadShowsTheGroupTheSnippetViewsAreBrowsing)
{
    storeSample();
    // B is saved before A, so finding A at index 0 below shows that groups are not listed in the
    // order they were saved.
    ASSERT_TRUE(box("commandGroups")->save(commandGroup(QStringLiteral("B"))));
    ASSERT_TRUE(box("commandGroups")->save(commandGroup(QStringLiteral("A"))));

    // Has to be set before the first instance() call, because the first load reads it to pick the
    // group.
    core::CommandViewState::instance().currentGroupId.set(QStringLiteral("A"));
    CommandServiceLogic& service = CommandServiceLogic::instance();
    EXPECT_EQ(ids(service.state().commands.items()), QStringList{"s2"});
    ASSERT_EQ(service.state().commandGroups.size(), 2);
    EXPECT_EQ(service.state().commandGroups.at(0).id, QStringLiteral("A"));

    restart();
    // A fresh view state browses the top level, which holds snippets stored
    // with "0" and those stored without any group.
    EXPECT_EQ(ids(CommandServiceLogic::instance().state().commands.items()), (QStringList{"s1", "s4"}));
    // Group B is listed although the state holds the top level, so this query does not depend on
    // what is loaded.
    EXPECT_EQ(ids(CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("B"))), QStringList{"s3"});
}

TEST_F(CommandServiceTest, UpdatesCountOnlyFromTheLoadedSnippetsAndLeaveAllSnippetsLoaded)
{
    storeSample();
    CommandServiceLogic& service = CommandServiceLogic::instance();
    // Narrows the loaded list to s2, which leaves s3 known to the box but not to the list.
    service.fetchCommandByGroupId(QStringLiteral("A"));

    // s3 (group B) is not loaded: it keeps the version it carries.
    CommandModel other = snippet(QStringLiteral("s3"), QStringLiteral("B"), 2);
    // The model is passed by reference and gets its resulting version written back. The box holds
    // s3 at version 6, yet 2 stays 2, so the stored version is not consulted.
    ASSERT_TRUE(service.updateCommand(other));
    EXPECT_EQ(other.version, 2);
    EXPECT_EQ(ids(service.state().commands.items()), (QStringList{"s1", "s2", "s3", "s4"}));

    // Now everything is loaded: s2 counts one more than its listed version 4.
    CommandModel loaded = snippet(QStringLiteral("s2"), QStringLiteral("A"), 1);
    ASSERT_TRUE(service.updateCommand(loaded));
    EXPECT_EQ(loaded.version, 5);

    // Narrowing to B first makes the next count meaningful: 5 is the four seeded snippets plus s5,
    // so adding reloads all groups.
    service.fetchCommandByGroupId(QStringLiteral("B"));
    ASSERT_TRUE(service.addCommand(snippet(QStringLiteral("s5"), QStringLiteral("B"))));
    EXPECT_EQ(service.state().commands.size(), 5);
    service.fetchCommandByGroupId(QStringLiteral("B"));
    ASSERT_TRUE(service.deleteCommand(QStringLiteral("s1")));
    EXPECT_EQ(ids(service.state().commands.items()), (QStringList{"s2", "s3", "s4", "s5"}));
    EXPECT_FALSE(service.getCommandById(QStringLiteral("s1")));

    restart();
    CommandServiceLogic& again = CommandServiceLogic::instance();
    // The versions written back to the models are also the stored ones: s2 went from 4 to 5, and
    // s3 from 6 down to the carried 2. s3 comes before s5 in group B, hence index 0.
    EXPECT_EQ(again.listCommandByGroupId(QStringLiteral("A")).at(0).version, 5);
    EXPECT_EQ(again.listCommandByGroupId(QStringLiteral("B")).at(0).version, 2);
}

TEST_F(CommandServiceTest, GroupEditsCountFromTheCarriedVersionAndDeletingAGroupKeepsItsSnippets)
{
    storeSample();
    CommandServiceLogic& service = CommandServiceLogic::instance();
    ASSERT_TRUE(service.addCommandGroup(commandGroup(QStringLiteral("A"), 8)));

    // Groups count differently from loaded snippets: the listed version 8 is ignored and the
    // carried 2 becomes 3.
    CommandGroupModel renamed = commandGroup(QStringLiteral("A"), 2);
    renamed.name = QStringLiteral("运维");
    ASSERT_TRUE(service.updateCommandGroup(renamed));
    EXPECT_EQ(renamed.version, 3);
    EXPECT_EQ(service.state().commandGroups.at(0).name, QStringLiteral("运维"));

    ASSERT_TRUE(service.deleteCommandGroup(QStringLiteral("A")));
    EXPECT_TRUE(service.state().commandGroups.isEmpty());
    restart();
    EXPECT_TRUE(CommandServiceLogic::instance().state().commandGroups.isEmpty());
    // s2 still carries the id of the deleted group and can be found by it.
    EXPECT_EQ(ids(CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("A"))), QStringList{"s2"});
}
