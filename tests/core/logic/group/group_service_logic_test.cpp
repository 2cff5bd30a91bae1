#include "../service_fixture.h"

#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"

using namespace orvane;
using core::GroupModel;
using core::GroupServiceLogic;

namespace {

QStringList names(const QList<GroupModel>& records) { return test::fieldOf(records, &GroupModel::name); }

GroupModel group(const QString& id, const QString& name)
{
    GroupModel g;
    g.id = id;
    g.name = name;
    g.color = QStringLiteral("FF2196F3");
    return g;
}

using GroupServiceTest = test::ServiceFixture;

} // namespace

TEST_F(GroupServiceTest, GroupsAreOrderedByThePinyinOfTheirNames)
{
    GroupServiceLogic& service = GroupServiceLogic::instance();
    // Ids in the reverse of the expected order, so key order cannot pass for it.
    const QStringList added{QStringLiteral("银行"), QStringLiteral("测试"), QStringLiteral("重庆"),
                            QStringLiteral("Beta"), QStringLiteral("alpha")};
    for (qsizetype i = 0; i < added.size(); ++i)
        ASSERT_TRUE(service.addGroup(group(QString::number(i), added[i])));

    // 重庆 reads chongqing (not zhongqing) and 银行 yinhang, as phrases.
    const QStringList expected{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("测试"),
                               QStringLiteral("重庆"), QStringLiteral("银行")};
    EXPECT_EQ(names(service.state().groups.items()), expected);

    restart();
    EXPECT_EQ(names(GroupServiceLogic::instance().state().groups.items()), expected);
}

TEST_F(GroupServiceTest, UpdatesCountFromTheListedGroupAndPersist)
{
    GroupServiceLogic& service = GroupServiceLogic::instance();
    ASSERT_TRUE(service.addGroup(group(QStringLiteral("g1"), QStringLiteral("prod"))));

    GroupModel edited = group(QStringLiteral("g1"), QStringLiteral("production"));
    edited.version = 9;
    ASSERT_TRUE(service.updateGroup(edited));
    EXPECT_EQ(edited.version, 2);

    GroupModel unknown = group(QStringLiteral("g2"), QStringLiteral("new"));
    unknown.version = 5;
    ASSERT_TRUE(service.updateGroup(unknown));
    EXPECT_EQ(unknown.version, 5);

    restart();
    GroupServiceLogic& again = GroupServiceLogic::instance();
    EXPECT_EQ(again.getGroupById(QStringLiteral("g1"))->name, QStringLiteral("production"));
    EXPECT_EQ(again.getGroupById(QStringLiteral("g1"))->version, 2);
    EXPECT_EQ(again.getGroupById(QStringLiteral("g2"))->version, 5);
    ASSERT_TRUE(again.deleteGroup(QStringLiteral("g2")));
    EXPECT_FALSE(again.getGroupById(QStringLiteral("g2")));
}
