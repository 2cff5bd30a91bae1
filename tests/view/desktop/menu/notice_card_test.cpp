/*
 * Checks when the notice card is visible and which cloud replies may become the notice. Both tests
 * meet at the notice value in MenuLogic's state: the first writes it directly and watches a live
 * card follow, the second lets requestNotice() fill it from a scripted reply. Closing is also
 * tried across restart(), so the closed id has to come back from storage.
 */
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/service_fixture.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/menu/notice_card.h"
#include "support/scripted_cloud_service.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

class NoticeCardTest : public test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        core::ActiveStatusServiceLogic::instance();
    }
    static void setNotice(const QString& id, const QString& url = {})
    {
        view::MenuLogic::instance().state.notice.set(
            {{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("维护通知")},
             {QStringLiteral("content"), QStringLiteral("今晚升级")}, {QStringLiteral("url"), url}});
    }
};

} // namespace

TEST_F(NoticeCardTest, ShownOnlyForANoticeNotYetClosedAndClosingLastsAcrossRestarts)
{
    {
        view::NoticeCard card;
        EXPECT_TRUE(card.isHidden()); // no notice
        setNotice(QStringLiteral("7"));
        EXPECT_FALSE(card.isHidden());
        EXPECT_TRUE(card.viewButton()->isHidden()); // no address, no "查看"
        setNotice(QStringLiteral("7"), QStringLiteral("https://example.org/n/7"));
        EXPECT_FALSE(card.viewButton()->isHidden());
        card.dismiss();
        EXPECT_TRUE(card.isHidden());
    }
    // The first card has gone out of scope by here, so no widget lives through the restart.
    restart();
    core::ActiveStatusServiceLogic::instance();
    view::NoticeCard card;
    setNotice(QStringLiteral("7"));
    EXPECT_TRUE(card.isHidden());
    // Nothing but the id differs from the notice before, so the id decides: 7 stays closed, 8
    // shows.
    setNotice(QStringLiteral("8"));
    EXPECT_FALSE(card.isHidden());
}

TEST_F(NoticeCardTest, OnlyASuccessfulReplyWithAMapBecomesTheNotice)
{
    QByteArray reply;
    test::ScriptedCloudService::install().notice = [&reply](const core::CloudService::Done<api::Notice>& done) {
        // Reads reply by reference at call time, so each new body below is served without
        // scripting again.
        done(test::ScriptedCloudService::objectFromBody<api::Notice>(reply));
    };
    auto& notice = view::MenuLogic::instance().state.notice;
    // In turn: an empty body, a failure that still carries a whole notice, data that is text, and
    // a map without title and content.
    const QByteArray failures[] = {"", R"({"success":false,"code":"500","data":{"id":3,"title":"t","content":"c"}})",
                                   R"({"success":true,"code":"200","data":"text"})",
                                   R"({"success":true,"code":"200","data":{"id":3}})"};
    for (const QByteArray& failure : failures) {
        reply = failure;
        view::NoticeCard::requestNotice();
        EXPECT_TRUE(notice.value().isEmpty()) << failure.toStdString();
    }
    reply = R"({"success":true,"code":"200","data":{"id":3,"title":"新版本","content":"x","url":""}})";
    view::NoticeCard::requestNotice();
    EXPECT_EQ(notice.value().value(QStringLiteral("id")).toString(), QStringLiteral("3"));
    EXPECT_EQ(notice.value().value(QStringLiteral("title")).toString(), QStringLiteral("新版本"));
    // Removes the script while the local it refers to is still alive.
    test::ScriptedCloudService::uninstall();
}
