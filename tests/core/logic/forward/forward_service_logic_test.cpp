/*
 * Checks that port-forward rules are listed by host, replaced when one with the same uuid is
 * added, and kept across a restart. The service has no separate update call in use here: adding a
 * rule again is how it is changed.
 */
#include "../service_fixture.h"

#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/forward/forward_state.h"

using namespace orvane;
using core::ForwardModel;
using core::ForwardServiceLogic;

namespace {

QStringList uuids(const QList<ForwardModel>& records) { return test::fieldOf(records, &ForwardModel::uuid); }

ForwardModel rule(const QString& uuid, const QString& hostId)
{
    ForwardModel f;
    f.uuid = uuid;
    f.name = QStringLiteral("db tunnel");
    f.hostUUID = hostId;
    f.type = ForwardModel::Type::local;
    f.localIP = QStringLiteral("127.0.0.1");
    f.localPort = QStringLiteral("15432");
    f.remoteHost = QStringLiteral("127.0.0.1");
    f.remotePort = QStringLiteral("5432");
    return f;
}

using ForwardServiceTest = test::ServiceFixture;

} // namespace

TEST_F(ForwardServiceTest, RulesAreListedPerHostAndReplacedByUuid)
{
    ForwardServiceLogic& service = ForwardServiceLogic::instance();
    // Added with r3 ahead of r1, so the sorted result below shows that listing follows the uuid
    // and not the order of adding.
    for (const ForwardModel& f : {rule(QStringLiteral("r3"), QStringLiteral("h1")), rule(QStringLiteral("r1"), QStringLiteral("h1")),
                                  rule(QStringLiteral("r2"), QStringLiteral("h2"))})
        ASSERT_TRUE(service.addForward(f));

    EXPECT_EQ(uuids(service.getForwardsByHostUUID(QStringLiteral("h1"))), (QStringList{"r1", "r3"}));
    EXPECT_TRUE(service.getForwardsByHostUUID(QStringLiteral("no-rules")).isEmpty());

    ForwardModel running = rule(QStringLiteral("r1"), QStringLiteral("h1"));
    running.isRunning = true;
    // r1 exists already, so this overwrites it and the count stays at 3.
    ASSERT_TRUE(service.addForward(running));
    EXPECT_EQ(service.state().forwards.size(), 3);
    ASSERT_TRUE(service.deleteForward(QStringLiteral("r2")));

    restart();
    // Read after the restart, so the running flag checked below came from the box: it is stored
    // with the rule and not reset at start.
    const QList<ForwardModel> stored = ForwardServiceLogic::instance().state().forwards.items();
    ASSERT_EQ(uuids(stored), (QStringList{"r1", "r3"}));
    EXPECT_TRUE(stored[0].isRunning);
    EXPECT_FALSE(stored[1].isRunning);
}
