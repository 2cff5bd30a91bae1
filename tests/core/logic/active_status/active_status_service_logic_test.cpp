/*
 * Checks that the service keeps its state and the record in the activeStatus box in step. A first
 * start stores a default record, changes are written to it, and a restart loads them again.
 */
#include "../service_fixture.h"

#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/active_status/active_status_state.h"

using namespace orvane;
using core::ActiveStatusModel;
using core::ActiveStatusServiceLogic;

namespace {
using ActiveStatusServiceTest = test::ServiceFixture;
} // namespace

TEST_F(ActiveStatusServiceTest, AFirstStartStoresAnEmptyRecordAndChoicesSurviveARestart)
{
    ActiveStatusServiceLogic& service = ActiveStatusServiceLogic::instance();
    // A copy, so the later changes to the state do not alter it.
    const ActiveStatusModel fresh = *service.state().status.value();
    EXPECT_EQ(fresh.id, QStringLiteral("1"));
    EXPECT_EQ(fresh.noticeRead, QString());
    EXPECT_FALSE(fresh.skipVersion);
    EXPECT_EQ(box("activeStatus")->getAs<ActiveStatusModel>("1"), fresh);

    ASSERT_TRUE(service.noticeRead(QStringLiteral("notice-42")));
    ASSERT_TRUE(service.updateSkipVersion(209));
    EXPECT_EQ(service.state().status.value()->noticeRead, QStringLiteral("notice-42"));

    restart();
    // The instance is asked for again, because the reference above dates from before the restart.
    const ActiveStatusModel reloaded = *ActiveStatusServiceLogic::instance().state().status.value();
    EXPECT_EQ(reloaded.noticeRead, QStringLiteral("notice-42"));
    EXPECT_EQ(reloaded.skipVersion, 209);
    // Still one record: both changes replaced it instead of adding others.
    EXPECT_EQ(box("activeStatus")->length(), 1);
}

TEST_F(ActiveStatusServiceTest, TheOperationsWorkOnTheFirstRecordWhateverItsKey)
{
    ActiveStatusModel foreign;
    foreign.id = QStringLiteral("1");
    foreign.skipVersion = 7;
    // Stored before the service is first asked for, under a key that differs from the record's id.
    // The later write goes to key "1" and carries over the 7 found under "0".
    ASSERT_TRUE(box("activeStatus")->put("0", foreign));

    ActiveStatusServiceLogic& service = ActiveStatusServiceLogic::instance();
    EXPECT_EQ(service.state().status.value()->skipVersion, 7);
    ASSERT_TRUE(service.noticeRead(QStringLiteral("n1")));
    const auto stored = box("activeStatus")->getAs<ActiveStatusModel>("1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->noticeRead, QStringLiteral("n1"));
    EXPECT_EQ(stored->skipVersion, 7);
}
