#include "../service_fixture.h"

#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/highlight/highlight_state.h"

#include <QRegularExpression>

using namespace orvane;
using core::HighlightModel;
using core::HighlightServiceLogic;

namespace {
using HighlightServiceTest = test::ServiceFixture;
} // namespace

TEST_F(HighlightServiceTest, AnEmptyBoxGetsTheBuiltInRuleOnEveryStart)
{
    const qint64 before = core::DateTime::now().microsecondsSinceEpoch();
    HighlightServiceLogic& service = HighlightServiceLogic::instance();
    ASSERT_EQ(service.state().highlights.size(), 1);
    const HighlightModel builtIn = service.state().highlights.at(0);
    EXPECT_EQ(builtIn.name, QStringLiteral("ip地址"));
    EXPECT_EQ(builtIn.color, QStringLiteral("#55A9D3"));
    EXPECT_FALSE(QUuid::fromString(builtIn.id).isNull());
    EXPECT_FALSE(builtIn.createdAt.isUtc());
    EXPECT_GE(builtIn.createdAt.microsecondsSinceEpoch(), before / 1000 * 1000);

    const QRegularExpression pattern(builtIn.regex);
    ASSERT_TRUE(pattern.isValid());
    EXPECT_EQ(pattern.match(QStringLiteral("connect to 192.168.1.20:8080 now")).captured(0), QStringLiteral("192.168.1.20:8080"));
    EXPECT_EQ(pattern.match(QStringLiteral("inet 10.0.0.1/24")).captured(0), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(pattern.match(QStringLiteral("version 1.2.3")).hasMatch());

    // Deleting every rule leaves the list empty until the next start.
    ASSERT_TRUE(service.deleteHighlight(builtIn.id));
    EXPECT_TRUE(service.state().highlights.isEmpty());
    restart();
    const QList<HighlightModel> restored = HighlightServiceLogic::instance().state().highlights.items();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored[0].name, QStringLiteral("ip地址"));
    EXPECT_NE(restored[0].id, builtIn.id);
}

TEST_F(HighlightServiceTest, SavingAnEditedRuleReplacesItAndUserRulesKeepTheBuiltInAway)
{
    HighlightServiceLogic& service = HighlightServiceLogic::instance();
    HighlightModel edited = service.state().highlights.at(0);
    edited.color = QStringLiteral("#FF0000");
    ASSERT_TRUE(service.addHighlight(edited));
    HighlightModel error;
    error.id = QStringLiteral("00000000-0000-4000-8000-000000000001");
    error.name = QStringLiteral("error");
    error.regex = QStringLiteral("(?i)error");
    error.color = QStringLiteral("#FF5555");
    error.createdAt = core::DateTime::now();
    ASSERT_TRUE(service.addHighlight(error));
    EXPECT_EQ(service.state().highlights.size(), 2);

    restart();
    const QList<HighlightModel> stored = HighlightServiceLogic::instance().state().highlights.items();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].name, QStringLiteral("error")) << "key order: the fixed id sorts first";
    EXPECT_EQ(stored[1].id, edited.id);
    EXPECT_EQ(stored[1].color, QStringLiteral("#FF0000"));
}
