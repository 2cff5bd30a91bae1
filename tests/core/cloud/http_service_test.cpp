/*
 * Tests how answers of the cloud service are judged and what a refused sign-in does to the local
 * user. readReply and acceptableAddress are called directly with tables of input. The fixture runs
 * a scripted local server, so that CloudClient requests make the full trip and their headers,
 * paths and side effects can be looked at afterwards.
 */
#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/http_service.h"
#include "core/logic/service_fixture.h"
#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "support/scripted_http_server.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace orvane;
using core::CloudOutcome;
using core::HttpService;

// The HTTP status is judged first, so a 401 status fails without signing out. With status 200 the
// envelope must be well formed, and only the text code "401" means not signed in.
TEST(HttpService, TheEnvelopeRulesDecideEachAnswer)
{
    const struct {
        const char* what;
        int status;
        QByteArray body;
        CloudOutcome outcome;
    } cases[] = {
        {"success", 200, R"({"success":true,"code":"200","message":"ok","data":[1]})", CloudOutcome::Ok},
        {"refused with a reason", 200, R"({"success":false,"code":"409","message":"taken"})", CloudOutcome::Refused},
        {"success as text is not success", 200, R"({"success":"true","code":"200"})", CloudOutcome::Failed},
        {"401 as text signs out", 200, R"({"success":false,"code":"401","message":"expired"})", CloudOutcome::NotSignedIn},
        {"401 as a number does not", 200, R"({"success":false,"code":401,"message":"expired"})", CloudOutcome::Failed},
        {"a list is no envelope, and never a sign-out", 200, R"([{"code":"401"}])", CloudOutcome::Failed},
        {"a text body", 200, R"("401")", CloudOutcome::Failed},
        {"a 500 with an envelope is a failure", 500, R"({"success":false,"code":"500","message":"boom"})", CloudOutcome::Failed},
        {"a 401 status with a 401 envelope is a failure of status", 401, R"({"success":false,"code":"401"})", CloudOutcome::Failed},
        {"not JSON", 200, "<html>", CloudOutcome::Failed},
    };
    for (const auto& c : cases) {
        const core::CloudReply reply = HttpService::readReply(c.status, {}, c.body);
        EXPECT_EQ(reply.outcome, c.outcome) << c.what;
        // Only the "refused with a reason" row gets here; the server's message must reach the
        // caller.
        if (c.outcome == CloudOutcome::Refused) {
            EXPECT_EQ(reply.message, QStringLiteral("taken"));
        }
    }
    // Status 0 with an error text and no body stands for a request that got no HTTP answer.
    EXPECT_EQ(HttpService::readReply(0, QStringLiteral("refused"), {}).outcome, CloudOutcome::Failed);
}

// Only http or https with a host, an optional port and at most a bare slash passes; a user name, a
// path or a query is refused.
TEST(HttpService, OnlyAPlainServerAddressIsAccepted)
{
    for (const char* good : {"http://127.0.0.1:8630", "https://cloud.example.org", "https://cloud.example.org/"})
        EXPECT_TRUE(HttpService::acceptableAddress(QString::fromLatin1(good))) << good;
    for (const char* bad : {"ftp://127.0.0.1", "http://user:pw@127.0.0.1", "https://example.org/api", "127.0.0.1:8630",
                            "https://example.org/?x=1", ""})
        EXPECT_FALSE(HttpService::acceptableAddress(QString::fromLatin1(bad))) << bad;
}

// Points the client at a server on this machine for the length of one test.
class HttpServiceExchange : public test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        ASSERT_TRUE(server.listening());
        // The port is known only once the server listens, so the address is set here, before the
        // test body makes its first request.
        qputenv("ORVANE_CLOUD_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
    }
    void TearDown() override
    {
        // Cleared so that a later test doesn't inherit the port of a server that is gone.
        qunsetenv("ORVANE_CLOUD_SERVER");
        ServiceFixture::TearDown();
    }
    // Read anew at each request, so a test changes the next reply by assigning to it. Declared
    // before the server, it also outlives it.
    QByteArray answer = R"({"success":true,"code":"200","message":"ok","data":{"id":1,"title":"t","content":"c"}})";
    test::ScriptedHttpServer server{[this](const test::ReceivedRequest&, QTcpSocket* socket) {
        test::ScriptedHttpServer::reply(socket, test::ScriptedHttpServer::answer(200, answer,
                                                                                 {{"Content-Type", "application/json"}}));
    }};
};

TEST_F(HttpServiceExchange, TheTokenGoesOnlyWithASignedInUserAndA401SignsOutOnABackgroundRequest)
{
    core::CloudClient& client = core::CloudClient::instance();
    // The callbacks capture this by reference, so each wait must finish before the test goes on or
    // returns.
    bool done = false;
    client.newestNotice(nullptr, [&](const auto& a) {
        EXPECT_TRUE(a.ok());
        EXPECT_EQ(a.data->title, QStringLiteral("t"));
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    // Starts as true so that the check passes only if the lookup really reports the header as
    // absent.
    bool present = true;
    server.requests().last().header("itoken", &present);
    EXPECT_FALSE(present) << "nobody signed in: no itoken header";
    EXPECT_EQ(server.requests().last().path, QByteArray("/notice/new"));

    core::UserModel user;
    user.id = QStringLiteral("7");
    user.token = QStringLiteral("tok-7");
    ASSERT_TRUE(core::UserServiceLogic::instance().addUser(user));
    // Set so that the sign-out has something to clear; it is expected to be empty further down.
    ASSERT_TRUE(core::Settings::set(core::Settings::synPwd, QStringLiteral("sync")));
    QSignalSpy notSignedIn(&client.http(), &HttpService::notSignedIn);
    answer = R"({"success":false,"code":"401","message":"expired"})";
    done = false;
    client.removeBackup(QStringLiteral("a/b c"), nullptr, [&](const auto& a) {
        EXPECT_EQ(a.outcome, CloudOutcome::NotSignedIn) << "the caller's call still completes";
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(server.requests().last().header("itoken"), QByteArray("tok-7"));
    EXPECT_EQ(server.requests().last().path, QByteArray("/synV2/remove/a%2Fb%20c")) << "the segment is encoded";
    EXPECT_EQ(notSignedIn.count(), 1);
    // By the time the caller's callback has run, the user and the sync password are both gone.
    EXPECT_FALSE(core::UserServiceLogic::instance().isLogin());
    EXPECT_EQ(core::Settings::get(core::Settings::synPwd), QString());

    // A second "401" finds nobody to sign out and still says so.
    done = false;
    // The reply is still the 401 from before, but no user is left; the signal must be sent all the
    // same.
    client.listBackups(nullptr, [&](const auto&) { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(notSignedIn.count(), 2);
}

TEST_F(HttpServiceExchange, ChangingTheServerAddressSignsOut)
{
    // Takes away the address that SetUp put in the environment, leaving the setting as the one
    // under test.
    qunsetenv("ORVANE_CLOUD_SERVER");
    ASSERT_TRUE(core::ConfigServiceLogic::instance().initialMerge());
    // Called only so that the client exists before the setting changes; its result isn't needed.
    core::CloudClient::instance();
    core::UserModel user;
    user.id = QStringLiteral("7");
    user.token = QStringLiteral("tok-7");
    ASSERT_TRUE(core::UserServiceLogic::instance().addUser(user));
    ASSERT_TRUE(core::Settings::set(core::Settings::termFontSize, qint64(18)));
    EXPECT_TRUE(core::UserServiceLogic::instance().isLogin()) << "another setting changes nothing";
    ASSERT_TRUE(core::Settings::set(core::Settings::cloudServer, QStringLiteral("https://cloud.example.org")));
    EXPECT_FALSE(core::UserServiceLogic::instance().isLogin());
}
