#include "../service_fixture.h"

#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"

using namespace orvane;
using core::UserModel;
using core::UserServiceLogic;

namespace {

// The accounts made here differ only in id and name, so a test can tell them apart by these two.
UserModel account(const QString& id, const QString& name)
{
    UserModel u;
    u.id = id;
    u.name = name;
    u.email = QStringLiteral("ops@example.com");
    u.token = QStringLiteral("session-token");
    u.status = 1;
    return u;
}

class UserServiceTest : public test::ServiceFixture {
protected:
    /// Answers every account request with `answer` at once, counting them.
    void answerWith(core::CloudAnswer<api::UserRecord> answer)
    {
        test::ScriptedCloudService::install().user = [this, answer](const core::CloudService::Done<api::UserRecord>& done) {
            ++m_requests;
            done(answer);
        };
    }
    static api::UserRecord record(const char* id, const char* name, qint64 status)
    {
        api::UserRecord r;
        r.id = QString::fromLatin1(id);
        r.name = QString::fromLatin1(name);
        r.status = status;
        return r;
    }
    int m_requests = 0;
};

} // namespace

TEST_F(UserServiceTest, SigningInAndOutPersistsAcrossRestarts)
{
    EXPECT_FALSE(UserServiceLogic::instance().isLogin());
    ASSERT_TRUE(UserServiceLogic::instance().addUser(account(QStringLiteral("u1"), QStringLiteral("alice"))));
    EXPECT_TRUE(UserServiceLogic::instance().isLogin());

    restart();
    answerWith({}); // the refresh at start fails: the stored account stays
    UserServiceLogic& service = UserServiceLogic::instance();
    EXPECT_EQ(m_requests, 1) << "a stored account is refreshed at start";
    ASSERT_TRUE(service.isLogin());
    EXPECT_EQ(service.state().currentUser.value()->name, QStringLiteral("alice"));
    EXPECT_EQ(service.state().currentUser.value()->token, QStringLiteral("session-token"));

    ASSERT_TRUE(service.deleteUser(*service.state().currentUser.value()));
    EXPECT_FALSE(service.isLogin());
    restart();
    EXPECT_FALSE(UserServiceLogic::instance().isLogin());
    EXPECT_EQ(m_requests, 1) << "nobody to refresh";
}

TEST_F(UserServiceTest, OnlyASuccessfulReplyReplacesTheAccount)
{
    ASSERT_TRUE(UserServiceLogic::instance().addUser(account(QStringLiteral("u1"), QStringLiteral("alice"))));
    UserServiceLogic& service = UserServiceLogic::instance();

    using Outcome = core::CloudOutcome;
    for (const Outcome outcome : {Outcome::Failed, Outcome::Refused, Outcome::NotSignedIn}) {
        core::CloudAnswer<api::UserRecord> answer;
        answer.outcome = outcome;
        answer.data = record("u1", "mallory", 1); // never read unless the answer is Ok
        answerWith(answer);
        service.fetchUser();
        EXPECT_EQ(service.state().currentUser.value()->name, QStringLiteral("alice")) << int(outcome);
    }

    answerWith(test::ScriptedCloudService::ok(record("u1", "alice2", 2)));
    service.fetchUser();
    EXPECT_EQ(service.state().currentUser.value()->name, QStringLiteral("alice2"));
    restart();
    EXPECT_EQ(UserServiceLogic::instance().state().currentUser.value()->status, 2);
}

TEST_F(UserServiceTest, AnAccountWithAnotherIdIsKeptBesideTheOldOneAndTheFirstIdWinsAtStart)
{
    ASSERT_TRUE(UserServiceLogic::instance().addUser(account(QStringLiteral("u2"), QStringLiteral("second"))));
    EXPECT_TRUE(UserServiceLogic::instance().applyUserRecord(record("u1", "first", 1)));
    EXPECT_EQ(UserServiceLogic::instance().state().currentUser.value()->name, QStringLiteral("first"));
    EXPECT_EQ(box("user")->length(), 2);

    ASSERT_TRUE(UserServiceLogic::instance().addUser(account(QStringLiteral("u2"), QStringLiteral("second"))));
    restart();
    UserServiceLogic& service = UserServiceLogic::instance();
    EXPECT_EQ(service.state().currentUser.value()->id, QStringLiteral("u1"));

    // Signing out forgets both, so the next start is signed out.
    ASSERT_TRUE(service.deleteUser(*service.state().currentUser.value()));
    restart();
    EXPECT_FALSE(UserServiceLogic::instance().isLogin());
    EXPECT_EQ(box("user")->length(), 0);
}

TEST_F(UserServiceTest, ASignOutTheStoreRefusesKeepsTheAccountSignedIn)
{
    UserServiceLogic& service = UserServiceLogic::instance();
    ASSERT_TRUE(service.addUser(account(QStringLiteral("u1"), QStringLiteral("alice"))));
    // The removal fails in the store, so deleteUser() must return false and leave the state alone.
    // Clearing the state regardless would show the user as signed out until the next start brought
    // the account back.
    EXPECT_FALSE(onFullDisk("user", [&] { return service.deleteUser(*service.state().currentUser.value()); }));
    EXPECT_TRUE(service.isLogin());
    restart();
    EXPECT_TRUE(UserServiceLogic::instance().isLogin());
}

TEST_F(UserServiceTest, ARefreshAnsweredAfterTheSignInEndedBringsNothingBack)
{
    ASSERT_TRUE(UserServiceLogic::instance().addUser(account(QStringLiteral("u1"), QStringLiteral("alice"))));
    UserServiceLogic& service = UserServiceLogic::instance();
    core::CloudService::Done<api::UserRecord> pending;
    test::ScriptedCloudService::install().user = [&](const core::CloudService::Done<api::UserRecord>& done) { pending = done; };

    service.fetchUser();
    ASSERT_TRUE(service.deleteUser(*service.state().currentUser.value()));
    pending(test::ScriptedCloudService::ok(record("u1", "alice", 1)));
    EXPECT_FALSE(service.isLogin()) << "signed out while the refresh was on its way";

    // Signed in again with another token: the old refresh is not this sign-in's.
    ASSERT_TRUE(service.addUser(account(QStringLiteral("u1"), QStringLiteral("alice"))));
    service.fetchUser();
    UserModel again = account(QStringLiteral("u1"), QStringLiteral("alice"));
    again.token = QStringLiteral("another token");
    ASSERT_TRUE(service.addUser(again));
    pending(test::ScriptedCloudService::ok(record("u1", "stale", 1)));
    EXPECT_EQ(service.state().currentUser.value()->name, QStringLiteral("alice"));
}
