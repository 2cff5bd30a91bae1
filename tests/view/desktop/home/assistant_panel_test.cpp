#include "core/cloud/assistant/ai_logic.h"
#include "core/logic/service_fixture.h"
#include "view/desktop/ai/ai_page.h"
#include "view/desktop/ai/ai_wiring.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/home/home_page.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvane;

class AssistantPanel : public test::ServiceFixture {};

TEST_F(AssistantPanel, TheConversationFillsTheWindowsPanelAndKeepsItsButtons)
{
    view::HomePage home;
    home.resize(1200, 800);
    view::wireAssistant(home);
    auto* page = home.assistantPanel()->findChild<view::AiPage*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(home.assistantPanel()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).size(), 3);
    view::HomeLogic::instance().assistantVisible.set(true);
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    EXPECT_TRUE(page->isVisible());
    EXPECT_GT(page->height(), home.assistantPanel()->height() / 2) << "the conversation takes the panel's body";
    // The panel shows the registered conversation, welcome first.
    EXPECT_EQ(page->messageCount(), int(core::AiLogic::instance().state.messages().size()));
    view::HomeLogic::instance().assistantVisible.set(false);
}
