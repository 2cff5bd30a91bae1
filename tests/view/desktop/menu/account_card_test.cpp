/*
 * Checks that the account card of the menu page follows the user store. One card is built before
 * any change, so the expectations after addUser and deleteUser hold only if it updates itself. A
 * click leads to onAccount only while a user is signed in.
 */
#include "core/logic/service_fixture.h"
#include "core/logic/user/user_service_logic.h"
#include "view/desktop/menu/account_card.h"
#include "view/desktop/menu/menu_page.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

using AccountCardTest = test::ServiceFixture;

TEST_F(AccountCardTest, FollowsTheSignedInAccountAndFallsBackToTheGuestCard)
{
    view::MenuPage menu;
    view::AccountCard* card = menu.accountCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->showsUser());
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("访客用户"));
    EXPECT_EQ(card->badge()->text(), QStringLiteral("SSH"));

    core::UserModel user;
    user.id = QStringLiteral("u1");
    user.name = QStringLiteral("wendy");
    user.email = QStringLiteral("wendy@example.org");
    ASSERT_TRUE(core::UserServiceLogic::instance().addUser(user).ok());
    EXPECT_TRUE(card->showsUser());
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("wendy"));
    // The badge is the first letter of the name in upper case, so "wendy" gives "W".
    EXPECT_EQ(card->badge()->text(), QStringLiteral("W"));
    EXPECT_NE(card->statusLabel()->text(), QStringLiteral("目前为注销状态"));

    // A click of a signed-in user opens the account, not the sign-in page.
    int accountOpened = 0;
    menu.onAccount = [&] { ++accountOpened; };
    menu.show();
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(accountOpened, 1);

    ASSERT_TRUE(core::UserServiceLogic::instance().deleteUser(user).ok());
    EXPECT_FALSE(card->showsUser());
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("访客用户"));
    EXPECT_EQ(card->badge()->text(), QStringLiteral("SSH"));
    QTest::mouseClick(card, Qt::LeftButton);
    // The counter keeps the 1 from the earlier click, which shows that the guest's click did not
    // reach onAccount.
    EXPECT_EQ(accountOpened, 1) << "a guest goes to the sign-in page instead";
}
