#include "../service_fixture.h"

#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"

using namespace orvane;
using core::HostModel;
using core::HostServiceLogic;

namespace {

QStringList ids(const QList<HostModel>& records) { return test::fieldOf(records, &HostModel::id); }

HostModel host(const QString& id, const QString& name, const QString& ip = QStringLiteral("10.0.0.1"),
               const QString& groupId = QStringLiteral("default"))
{
    HostModel h;
    h.id = id;
    h.name = name;
    h.ipAddress = ip;
    h.groupId = groupId;
    h.username = QStringLiteral("root");
    h.password = QStringLiteral("secret");
    h.encoding = QStringLiteral("utf-8");
    return h;
}

using HostServiceTest = test::ServiceFixture;

} // namespace

TEST_F(HostServiceTest, ChangesAreStoredThenTheListIsReloadedInIdOrderAndSurvivesARestart)
{
    HostServiceLogic& service = HostServiceLogic::instance();
    int notifications = 0;
    QObject::connect(&service.state().hosts, &platform::ObservableBase::changed, [&] { ++notifications; });

    for (const char* id : {"c", "a", "b"})
        ASSERT_TRUE(service.addHost(host(QString::fromLatin1(id), QStringLiteral("web"))));
    EXPECT_EQ(ids(service.state().hosts.items()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(notifications, 3);

    // Adding an existing id replaces the host, keeping one entry.
    ASSERT_TRUE(service.addHost(host(QStringLiteral("b"), QStringLiteral("renamed"))));
    EXPECT_EQ(service.state().hosts.size(), 3);
    EXPECT_EQ(service.getHostById(QStringLiteral("b"))->name, QStringLiteral("renamed"));

    // An edit counts one more than the listed host, whatever the caller carries.
    HostModel edited = *service.getHostById(QStringLiteral("a"));
    edited.version = 40;
    edited.remark = QStringLiteral("rack 2");
    ASSERT_TRUE(service.updateHost(edited));
    EXPECT_EQ(edited.version, 2);
    ASSERT_TRUE(service.updateHost(edited));
    EXPECT_EQ(edited.version, 3);

    ASSERT_TRUE(service.deleteHost(QStringLiteral("c")));
    ASSERT_TRUE(service.deleteHost(QStringLiteral("no-such-id")));
    EXPECT_EQ(ids(service.state().hosts.items()), (QStringList{"a", "b"}));
    EXPECT_FALSE(service.getHostById(QStringLiteral("c")));

    restart();
    const QList<HostModel> reloaded = HostServiceLogic::instance().state().hosts.items();
    ASSERT_EQ(ids(reloaded), (QStringList{"a", "b"}));
    EXPECT_EQ(reloaded[0].version, 3);
    EXPECT_EQ(reloaded[0].remark, QStringLiteral("rack 2"));
    EXPECT_EQ(reloaded[0].password, QStringLiteral("secret"));
    EXPECT_EQ(reloaded[1].name, QStringLiteral("renamed"));
}

TEST_F(HostServiceTest, UpdatingAHostThatIsNotListedStoresItWithTheVersionItCarries)
{
    HostModel fresh = host(newId(), QStringLiteral("new"));
    fresh.version = 7;
    ASSERT_TRUE(HostServiceLogic::instance().updateHost(fresh));
    EXPECT_EQ(fresh.version, 7);
    EXPECT_EQ(HostServiceLogic::instance().getHostById(fresh.id)->version, 7);
}

TEST_F(HostServiceTest, FetchByGroupAndKeywordFiltersTheBoxExactlyAndSortsByOrder)
{
    HostServiceLogic& service = HostServiceLogic::instance();
    HostModel web = host(QStringLiteral("h1"), QStringLiteral("web-01"), QStringLiteral("10.0.0.5"), QStringLiteral("g1"));
    web.order = 5;
    HostModel db = host(QStringLiteral("h2"), QStringLiteral("db"), QStringLiteral("10.0.1.7"), QStringLiteral("g1"));
    db.order = 1;
    db.remark = QStringLiteral("primary Web store");
    HostModel noOrder = host(QStringLiteral("h3"), QStringLiteral("cache"), QStringLiteral("192.168.1.2"));
    HostModel negative = host(QStringLiteral("h4"), QStringLiteral("edge"), QStringLiteral("172.16.0.1"), QStringLiteral("g2"));
    negative.order = -2;
    for (const HostModel& h : {web, db, noOrder, negative})
        ASSERT_TRUE(service.addHost(h));

    struct Case {
        const char* groupId;
        const char* keyword;
        QStringList expected;
    };
    const Case cases[] = {
        {"", "", {"h4", "h3", "h2", "h1"}},       // absent order counts as 0
        {"g1", "", {"h2", "h1"}},
        {"default", "", {"h3"}},
        {"", "web", {"h1"}},                      // name
        {"", "Web", {"h2"}},                      // only the remark has it: case-sensitive
        {"", "10.0.", {"h2", "h1"}},              // address
        {"", "primary", {"h2"}},                  // remark
        {"", "rack", {}},                         // hosts without a remark never match on it
        {"g2", "web", {}},
        {"missing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(service.fetchHostByGroupIdAndKeyword(QString::fromLatin1(c.groupId), QString::fromLatin1(c.keyword))),
                  c.expected)
            << c.groupId << " / " << c.keyword;
    }
    // The observable list is not touched.
    EXPECT_EQ(ids(service.state().hosts.items()), (QStringList{"h1", "h2", "h3", "h4"}));
}

TEST_F(HostServiceTest, AFailedWriteReturnsTheErrorAndLeavesListBoxAndCallerAsTheyWere)
{
    HostServiceLogic& service = HostServiceLogic::instance();
    ASSERT_TRUE(service.addHost(host(QStringLiteral("a"), QStringLiteral("kept"))));
    countUploads();
    int notifications = 0;
    QObject::connect(&service.state().hosts, &platform::ObservableBase::changed, [&] { ++notifications; });

    const core::StoreStatus added = onFullDisk("hosts", [&] { return service.addHost(host(QStringLiteral("b"), QStringLiteral("lost"))); });
    EXPECT_FALSE(added);
    EXPECT_FALSE(added.error().isEmpty());

    HostModel edited = *service.getHostById(QStringLiteral("a"));
    edited.name = QStringLiteral("edited");
    EXPECT_FALSE(onFullDisk("hosts", [&] { return service.updateHost(edited); }));
    EXPECT_EQ(edited.version, 1) << "the caller's copy does not count an edit that was not stored";
    EXPECT_FALSE(onFullDisk("hosts", [&] { return service.deleteHost(QStringLiteral("a")); }));

    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(m_uploads, 0);
    ASSERT_EQ(ids(service.state().hosts.items()), QStringList{"a"});
    EXPECT_EQ(service.state().hosts.at(0).name, QStringLiteral("kept"));

    // Once there is room again the retry counts the edit once.
    ASSERT_TRUE(service.updateHost(edited));
    EXPECT_EQ(edited.version, 2);
    restart();
    EXPECT_EQ(ids(HostServiceLogic::instance().state().hosts.items()), QStringList{"a"});
}

TEST_F(HostServiceTest, ABoxHeldByAnotherProcessFailsTheCallsUntilItCanBeOpened)
{
    // Another Orvane holding the hosts box: opening fails, so does every write.
    core::HiveHelper::instance().resetForTesting();
    std::shared_ptr<core::Box> held = open(QStringLiteral("hosts"));
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->put("x", core::StoreValue::record(host(QStringLiteral("x"), QStringLiteral("theirs")))));
    startStore();

    HostServiceLogic& service = HostServiceLogic::instance();
    EXPECT_TRUE(service.state().hosts.isEmpty());
    const core::StoreStatus status = service.addHost(host(QStringLiteral("a"), QStringLiteral("mine")));
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.error().contains(QStringLiteral("hosts"))) << status.error().toStdString();

    held.reset();
    ASSERT_TRUE(service.addHost(host(QStringLiteral("a"), QStringLiteral("mine"))));
    EXPECT_EQ(ids(service.state().hosts.items()), (QStringList{"a", "x"}));
}

TEST_F(HostServiceTest, DeletingAGroupLeavesItsHostsAsTheyAre)
{
    core::GroupServiceLogic& groups = core::GroupServiceLogic::instance();
    core::GroupModel group;
    group.id = QStringLiteral("g1");
    group.name = QStringLiteral("prod");
    group.color = QStringLiteral("FF2196F3");
    ASSERT_TRUE(groups.addGroup(group));
    ASSERT_TRUE(groups.hostService().addHost(host(QStringLiteral("h1"), QStringLiteral("web"), QStringLiteral("10.0.0.1"), QStringLiteral("g1"))));

    ASSERT_TRUE(groups.deleteGroup(QStringLiteral("g1")));
    EXPECT_TRUE(groups.state().groups.isEmpty());
    restart();
    const QList<HostModel> stored = box("hosts")->valuesAs<HostModel>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].groupId, QStringLiteral("g1"));
}
