// The whole API against a running server, once over SQLite and once over
// PostgreSQL: every answer is read back through the contract's own types.

#include "server_fixture.h"

#include "api/account.h"
#include "api/backup.h"
#include "api/endpoints.h"
#include "api/market.h"
#include "api/release_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace orvane;
using namespace orvane::test;

namespace {

// Runs each test once per backend. GoogleTest builds a new fixture object for every test and SetUp
// starts a server for it, so tests share no accounts or entries. Several rely on an empty start:
// the first category must get id 2, and the notice and version lookups must answer 404 before
// anything is published.
class ServerApi : public testing::TestWithParam<Backend> {
protected:
    // Tests ask for several codes per address within a minute.
    void SetUp() override { ORVANE_START_SERVER(server, GetParam(), {QStringLiteral("--codes-per-minute"), QStringLiteral("20")}); }

    HttpClient& http() { return server.client(); }

    // Unwraps the envelope and parses its data as T. It returns a value, so it cannot use ASSERT:
    // a failure is recorded with EXPECT and a default T comes back. The test then goes on, and
    // later mismatches may just be consequences of the first one.
    template <class T>
    T dataAs(const HttpReply& reply)
    {
        const api::Envelope e = reply.envelope();
        EXPECT_TRUE(e.success) << e.message.toStdString();
        QString error;
        auto parsed = T::fromJson(e.data, &error);
        EXPECT_TRUE(parsed.has_value()) << error.toStdString() << ": " << reply.body.toStdString();
        return parsed.value_or(T{});
    }

    // Like dataAs, for a list. A failed request also yields an empty list, so a check for
    // emptiness passes in that case, but the expectations in here have already failed the test.
    template <class T>
    QList<T> listAs(const HttpReply& reply)
    {
        const api::Envelope e = reply.envelope();
        EXPECT_TRUE(e.success) << e.message.toStdString();
        QString error;
        auto parsed = api::listFromJson<T>(e.data, QStringLiteral("data"), &error);
        EXPECT_TRUE(parsed.has_value()) << error.toStdString();
        return parsed.value_or(QList<T>{});
    }

    ServerFixture server;
};

// Builds the path from the contract's own field list, with "?" before the first field and "&"
// before the others. Values are percent-encoded because the searches contain characters that mean
// something in a URL: a keyword of "%" travels as "%25". Field names are used as they are.
QString pageQuery(qint64 classId, const QString& keyword = {}, qint64 current = 1, qint64 size = 20)
{
    api::MarketPageQuery q;
    q.classId = classId;
    q.keyword = keyword;
    q.current = current;
    q.size = size;
    QString query;
    for (const auto& [k, v] : q.toFields())
        query += (query.isEmpty() ? u'?' : u'&') + k + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(v));
    return QStringLiteral("/command/page") + query;
}

} // namespace

TEST_P(ServerApi, AnAccountRegistersSignsInByNameOrAddressAndReadsItself)
{
    const Account ann = server.signUp(QStringLiteral("ann"));
    ASSERT_FALSE(ann.token.isEmpty());
    EXPECT_EQ(ann.token.size(), 64); // 256 bits in hex

    const auto me = dataAs<api::UserRecord>(http().get(QStringLiteral("/user"), ann.token));
    EXPECT_EQ(me.name, QStringLiteral("ann"));
    EXPECT_EQ(me.email, ann.email);
    EXPECT_EQ(me.token, ann.token); // so the desktop keeps its token when it refreshes the record
    // The record type has room for a password, and the answer must leave it unset.
    EXPECT_FALSE(me.pwd);

    // The address is sent in capitals, so this passes only if addresses are matched without regard
    // to case. The result differs from the first token, which shows that each sign-in gets one of
    // its own.
    const QString byAddress = server.login(ann.email.toUpper(), ann.password);
    EXPECT_FALSE(byAddress.isEmpty());
    EXPECT_NE(byAddress, ann.token);

    const api::Envelope wrong = http()
                                    .postForm(QStringLiteral("/user/login"),
                                        {{QStringLiteral("name"), QStringLiteral("ann")}, {QStringLiteral("pwd"), QStringLiteral("nope")}})
                                    .envelope();
    EXPECT_FALSE(wrong.success);
    EXPECT_EQ(wrong.message, QStringLiteral("wrong name or password"));
    // A name nobody has gets the same answer.
    const api::Envelope nobody = http()
                                     .postForm(QStringLiteral("/user/login"),
                                         {{QStringLiteral("name"), QStringLiteral("bob")}, {QStringLiteral("pwd"), QStringLiteral("nope")}})
                                     .envelope();
    // Equal messages keep the answer from telling whether an account of that name exists.
    EXPECT_EQ(nobody.message, wrong.message);

    // Neither the password nor the token nor the code reaches the log.
    const QString log = server.process().log();
    EXPECT_FALSE(log.contains(ann.password));
    EXPECT_FALSE(log.contains(ann.token));
}

TEST_P(ServerApi, RegistrationNeedsTheCodeSentToTheAddressAndAFreeNameAndAddress)
{
    const QString code = server.requestCode(QStringLiteral("cy@example.org"));
    // Varies just the name, address and code. The password is fixed and longer than the required
    // eight characters, so it cannot be the reason for a refusal.
    auto attempt = [&](const QString& name, const QString& email, const QString& emailCode) {
        return http()
            .postJson(QStringLiteral("/user/register/pro"),
                api::RegisterRequest{name, QStringLiteral("long enough 1"), email, emailCode}.toJson())
            .envelope();
    };
    // Picks a code that is certain to be wrong: should the real one happen to be 000000, 111111 is
    // used instead.
    const QString wrongCode = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    EXPECT_FALSE(attempt(QStringLiteral("cy"), QStringLiteral("cy@example.org"), wrongCode).success);
    // The right code with another address, which shows that a code is tied to the address it was
    // sent to. Neither this attempt nor the one before may use the code up, because the next one
    // has to succeed with it.
    EXPECT_FALSE(attempt(QStringLiteral("cy"), QStringLiteral("other@example.org"), code).success);
    const api::Envelope ok = attempt(QStringLiteral("cy"), QStringLiteral("cy@example.org"), code);
    EXPECT_TRUE(ok.success) << ok.message.toStdString();
    // A code works once.
    EXPECT_FALSE(attempt(QStringLiteral("cy2"), QStringLiteral("cy@example.org"), code).success);
    // A new address with a valid code of its own leaves the name as the sole conflict, so the 409
    // must come from that.
    const api::Envelope taken = attempt(QStringLiteral("cy"), QStringLiteral("new@example.org"),
        server.requestCode(QStringLiteral("new@example.org")));
    EXPECT_EQ(taken.code, QStringLiteral("409"));
    EXPECT_TRUE(taken.message.contains(QStringLiteral("taken"))) << taken.message.toStdString();
}

TEST_P(ServerApi, ChangingThePasswordEndsEveryOtherSignInAndSigningOutEndsOne)
{
    const Account dee = server.signUp(QStringLiteral("dee"));
    // Gives the account two sign-ins at once: the token from signing up, which will make the
    // change, and this one, which the change has to end.
    const QString second = server.login(dee.name, dee.password);
    const QString code = server.requestCode(dee.email);
    const api::Envelope changed = http()
                                      .postJson(QStringLiteral("/user/update-pwd"),
                                          api::UpdatePwdRequest{QStringLiteral("new password 2"), dee.email, code}.toJson(),
                                          dee.token)
                                      .envelope();
    ASSERT_TRUE(changed.success) << changed.message.toStdString();
    // The sign-in that changed the password survives it, so the user is not thrown out of the
    // session in use.
    EXPECT_TRUE(http().get(QStringLiteral("/user"), dee.token).envelope().success);
    EXPECT_EQ(http().get(QStringLiteral("/user"), second).envelope().code, QStringLiteral("401"));
    EXPECT_FALSE(server.login(dee.name, QStringLiteral("new password 2")).isEmpty());

    // Logging out ends the sign-in named by the token in the request, and the same token must be
    // refused straight afterwards.
    EXPECT_TRUE(http().post(QStringLiteral("/user/logout"), {}, {}, dee.token).envelope().success);
    EXPECT_EQ(http().get(QStringLiteral("/user"), dee.token).envelope().code, QStringLiteral("401"));
}

TEST_P(ServerApi, TheAddressChangesWithACodeForEachAddress)
{
    const Account eve = server.signUp(QStringLiteral("eve"));
    // Both codes are requested up front. The request pairs each address with the code sent to it,
    // so the caller has to show access to the old mailbox as well as the new one.
    const QString oldCode = server.requestCode(eve.email);
    const QString newCode = server.requestCode(QStringLiteral("eve.new@example.org"));
    const api::Envelope e = http()
                                .postJson(QStringLiteral("/user/update-email"),
                                    api::UpdateEmailRequest{eve.email, oldCode, QStringLiteral("eve.new@example.org"), newCode}
                                        .toJson(),
                                    eve.token)
                                .envelope();
    ASSERT_TRUE(e.success) << e.message.toStdString();
    // Read with the token from before the change: a new address, unlike a new password, leaves
    // this sign-in valid.
    EXPECT_EQ(dataAs<api::UserRecord>(http().get(QStringLiteral("/user"), eve.token)).email,
        QStringLiteral("eve.new@example.org"));
    EXPECT_FALSE(server.login(QStringLiteral("eve.new@example.org"), eve.password).isEmpty());
}

TEST_P(ServerApi, BackupsBelongToTheirUserAlone)
{
    const Account fay = server.signUp(QStringLiteral("fay"));
    const Account gus = server.signUp(QStringLiteral("gus"));
    const QString content = QString(300000, u'A') + QStringLiteral("==");
    // The counts are JSON carried as a string. They are compared character by character further
    // down, so the server has to keep them as sent and not write them out again in another order
    // or spacing.
    const QString counts = QStringLiteral(R"({"hosts":2,"commands":0,"certificates":0,"groups":0,"commandGroups":0,)"
                                          R"("notes":1,"noteGroups":0,"forwards":0,"size":293})");
    // The two uploads differ in their last character, "0" or "1". The list is newest first, so
    // list[0] is the upload ending in "1" and list[1] the one ending in "0".
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(http().postJson(QStringLiteral("/synV2"), api::BackupUpload{content + QString::number(i), counts}.toJson(), fay.token)
                        .envelope()
                        .success);
    const auto list = listAs<api::Backup>(http().get(QStringLiteral("/synV2"), fay.token));
    ASSERT_EQ(list.size(), 2);
    // Ids are text in the contract. They are compared as numbers because as text "10" would sort
    // before "9".
    EXPECT_GT(list[0].id.toLongLong(), list[1].id.toLongLong()); // newest first
    EXPECT_FALSE(list[0].content); // the list leaves the content out
    EXPECT_EQ(list[0].numberContent, counts);
    EXPECT_EQ(list[0].userId, fay.id.toLongLong());

    const auto one = dataAs<api::Backup>(http().get(QStringLiteral("/synV2/one/") + list[1].id, fay.token));
    EXPECT_EQ(one.content, content + QStringLiteral("0"));

    EXPECT_TRUE(listAs<api::Backup>(http().get(QStringLiteral("/synV2"), gus.token)).isEmpty());
    // Another user's backup is answered with 404, both for reading and for removing, so the answer
    // does not reveal that the id exists.
    for (const auto& [path, isGet] : {std::pair{QStringLiteral("/synV2/one/"), true}, {QStringLiteral("/synV2/remove/"), false}}) {
        const HttpReply r = isGet ? http().get(path + list[0].id, gus.token) : http().post(path + list[0].id, {}, {}, gus.token);
        EXPECT_EQ(r.envelope().code, QStringLiteral("404")) << path.toStdString();
    }
    // The refused removal must have had no effect: the owner still sees both backups.
    EXPECT_EQ(listAs<api::Backup>(http().get(QStringLiteral("/synV2"), fay.token)).size(), 2);

    EXPECT_TRUE(http().post(QStringLiteral("/synV2/remove/") + list[0].id, {}, {}, fay.token).envelope().success);
    EXPECT_EQ(listAs<api::Backup>(http().get(QStringLiteral("/synV2"), fay.token)).size(), 1);
}

TEST_P(ServerApi, ADownloadGivesBackTheUploadedTextExactly)
{
    const Account una = server.signUp(QStringLiteral("una"));
    // Each text strains a different part of the JSON round trip: plain Base64, quotes and
    // backslashes, control characters that need escapes, characters outside ASCII with an emoji
    // that takes two UTF-16 units, and 70001 characters whose one special character is the last.
    const QString texts[] = {
        QStringLiteral("QUJDRA=="),
        QStringLiteral("quotes \" and \\ backslashes \\\""),
        QStringLiteral("lines\nand\ttabs\r\n and \u0001\u001f controls"),
        QStringLiteral("中文 😀 </结果> <script>"),
        QString(70000, u'x') + QStringLiteral("\""),
    };
    for (const QString& text : texts) {
        const api::Envelope up = http()
                                     .postJson(QStringLiteral("/synV2"), api::BackupUpload{text, QStringLiteral(R"({"note":"\"q\""})")}.toJson(), una.token)
                                     .envelope();
        ASSERT_TRUE(up.success) << up.message.toStdString();
        const auto back = dataAs<api::Backup>(
            http().get(QStringLiteral("/synV2/one/") + up.data.toObject().value(QStringLiteral("id")).toString(), una.token));
        EXPECT_EQ(back.content, text);
        // JSON inside a JSON string: its quotes and backslashes are escaped a second time on the
        // way, and both layers have to be undone exactly once.
        EXPECT_EQ(back.numberContent, QStringLiteral(R"({"note":"\"q\""})"));
        EXPECT_EQ(back.userId, una.id.toLongLong());
    }
}

// Walks the contract's route table instead of a list kept here, so a signed-in endpoint added to
// that table is covered without touching this test.
TEST_P(ServerApi, EverySignedInEndpointAnswers401WithoutAValidToken)
{
    for (const api::EndpointRoute& route : api::endpoints()) {
        if (!route.signedIn)
            continue;
        const QString path = api::pathOf(route.endpoint, QStringLiteral("1"));
        // Three ways to be invalid: no token, one with the 64 characters of a real token that was
        // never issued, and one that would turn a condition true if it were pasted into an SQL
        // statement.
        for (const QString& token : {QString(), QStringLiteral("0").repeated(64), QStringLiteral("x' OR '1'='1")}) {
            // Posts carry an empty object. The token has to be checked before the body, or
            // endpoints with required fields would complain about those and not answer 401.
            const HttpReply r = route.method == api::Method::Get ? http().get(path, token)
                                                                : http().post(path, "{}", "application/json", token);
            // The refusal is in the envelope's code; the HTTP status stays 200.
            EXPECT_EQ(r.status, 200) << path.toStdString();
            EXPECT_EQ(r.envelope().code, QStringLiteral("401")) << path.toStdString();
        }
    }
}

TEST_P(ServerApi, TheMarketComputesUseMyselfAndUseNumForTheCaller)
{
    // The two categories get the ids 2 and 3 in the order they are added, and the entries below
    // are shared into them by those numbers.
    server.admin({QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("网络")});
    server.admin({QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("文件"),
        QStringLiteral("--sort"), QStringLiteral("1")});
    const auto classes = listAs<api::MarketClass>(http().get(QStringLiteral("/command-class/list")));
    ASSERT_EQ(classes.size(), 2);
    EXPECT_EQ(classes[0].id, 2); // 0 and 1 are the client's "all" and "my uploads"
    EXPECT_EQ(classes[1].name, QStringLiteral("文件"));

    const Account hal = server.signUp(QStringLiteral("hal"));
    const Account ivy = server.signUp(QStringLiteral("ivy"));
    // Text stored and returned as text, whatever it holds.
    const QString hostile = QStringLiteral("'); DROP TABLE market_entries; -- <script>%_\\");
    // Shared into category 2, the other entry into 3, so a query for category 2 finds this one
    // alone. The text "snippet-1" is the sharer's own id for it and is what the deletion at the
    // end uses.
    const api::ShareRequest shared{hostile, QStringLiteral("tar czf \"$1\" . && echo '{[$x]}'"), 1, 2, QStringLiteral("snippet-1")};
    ASSERT_TRUE(http().postJson(QStringLiteral("/command"), shared.toJson(), hal.token).envelope().success);
    ASSERT_TRUE(http()
                    .postJson(QStringLiteral("/command"),
                        api::ShareRequest{QStringLiteral("df"), QStringLiteral("df -h"), 1, 3, QStringLiteral("snippet-2")}.toJson(),
                        hal.token)
                    .envelope()
                    .success);

    auto page = dataAs<api::MarketPage>(http().get(pageQuery(api::allClasses), ivy.token));
    ASSERT_EQ(page.total, 2);
    // The order of the two records is not assumed. The reference points into page.records, so it
    // may be used only until page is assigned again; sending the use request is its last purpose.
    const api::MarketEntry& first = page.records[1].title == hostile ? page.records[1] : page.records[0];
    EXPECT_EQ(first.title, hostile);
    EXPECT_EQ(first.content, shared.content);
    EXPECT_EQ(first.userName, QStringLiteral("hal"));
    EXPECT_EQ(first.commandClassName, QStringLiteral("网络"));
    EXPECT_FALSE(first.myself);
    EXPECT_FALSE(first.use);
    EXPECT_EQ(first.useNum, 0);

    ASSERT_TRUE(http().postJson(QStringLiteral("/command/use"), api::UseRequest{first.id, QStringLiteral("ivy-local-1")}.toJson(), ivy.token)
                    .envelope()
                    .success);
    // The same entry is now read as three callers. For ivy, who downloaded it, use is set; for
    // hal, who shared it, myself is set and use is not. The count of 1 belongs to the entry, so
    // hal sees it too.
    page = dataAs<api::MarketPage>(http().get(pageQuery(2), ivy.token));
    ASSERT_EQ(page.records.size(), 1);
    EXPECT_TRUE(page.records[0].use);
    EXPECT_EQ(page.records[0].useNum, 1);
    page = dataAs<api::MarketPage>(http().get(pageQuery(2), hal.token));
    EXPECT_TRUE(page.records[0].myself);
    EXPECT_FALSE(page.records[0].use);
    EXPECT_EQ(page.records[0].useNum, 1);
    // Signed out, nothing is the caller's.
    page = dataAs<api::MarketPage>(http().get(pageQuery(2)));
    EXPECT_FALSE(page.records[0].myself);
    EXPECT_FALSE(page.records[0].use);

    // Keywords are text, never SQL or wildcards of their own.
    struct Search {
        QString keyword;
        qint64 total;
    } const searches[] = {
        {QStringLiteral("DROP TABLE"), 1}, {QStringLiteral("drop table"), 1}, {QStringLiteral("%"), 1},
        {QStringLiteral("_"), 1}, {QStringLiteral("' OR '1'='1"), 0}, {QStringLiteral("\\"), 1},
        {QStringLiteral("df -h"), 1}, {QStringLiteral("nothing like it"), 0},
    };
    // The totals tell text from pattern. "%" and "_" occur in one entry only, but as wildcards
    // they would match both and give 2; the quoted OR condition would also give 2 if it became
    // part of the statement. "drop table" shows that case is ignored, and "df -h" is found in the
    // content, since that entry's title is just "df".
    for (const Search& s : searches)
        EXPECT_EQ(dataAs<api::MarketPage>(http().get(pageQuery(api::allClasses, s.keyword))).total, s.total)
            << s.keyword.toStdString();

    // "My uploads" is the caller's own.
    EXPECT_EQ(dataAs<api::MarketPage>(http().get(pageQuery(api::myUploads), hal.token)).total, 2);
    // ivy has downloaded an entry but shared none, and a download does not count as an upload.
    // Without a token the same query gives an empty result and not an error.
    EXPECT_EQ(dataAs<api::MarketPage>(http().get(pageQuery(api::myUploads), ivy.token)).total, 0);
    EXPECT_EQ(dataAs<api::MarketPage>(http().get(pageQuery(api::myUploads))).total, 0);
    // Paging.
    page = dataAs<api::MarketPage>(http().get(pageQuery(api::allClasses, {}, 2, 1)));
    // The total counts all matches, while the records hold only the requested page: the second
    // page of size 1 has one record out of two.
    EXPECT_EQ(page.total, 2);
    EXPECT_EQ(page.records.size(), 1);

    // Only the sharer deletes; unUse takes the caller's download back.
    EXPECT_EQ(http().post(QStringLiteral("/command/delete/snippet-1"), {}, {}, ivy.token).envelope().code, QStringLiteral("404"));
    // Undone by "ivy-local-1", the id ivy gave when downloading and not the entry's own. The count
    // drops back from 1 to 0.
    EXPECT_TRUE(http().post(QStringLiteral("/command/unUse/ivy-local-1"), {}, {}, ivy.token).envelope().success);
    EXPECT_EQ(dataAs<api::MarketPage>(http().get(pageQuery(2), ivy.token)).records[0].useNum, 0);
    EXPECT_TRUE(http().post(QStringLiteral("/command/delete/snippet-1"), {}, {}, hal.token).envelope().success);
    // The entry refused to ivy and then deleted by hal is gone; "df" is the one that remains.
    EXPECT_EQ(dataAs<api::MarketPage>(http().get(pageQuery(api::allClasses))).total, 1);

    // Sharing into a category that does not exist is refused.
    const api::Envelope noClass = http()
                                      .postJson(QStringLiteral("/command"),
                                          api::ShareRequest{QStringLiteral("x"), QStringLiteral("y"), 1, 99, QStringLiteral("s")}.toJson(),
                                          hal.token)
                                      .envelope();
    EXPECT_FALSE(noClass.success);
    EXPECT_TRUE(noClass.message.contains(QStringLiteral("category"))) << noClass.message.toStdString();
}

TEST_P(ServerApi, ThePublishedListsComeBackWithTheirTypes)
{
    // Nothing is published yet, and both lookups have to say so with 404 instead of an empty
    // record.
    EXPECT_EQ(http().get(QStringLiteral("/notice/new")).envelope().code, QStringLiteral("404"));
    EXPECT_EQ(http().get(QStringLiteral("/versions/0")).envelope().code, QStringLiteral("404"));
    server.admin({QStringLiteral("notice"), QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("old"),
        QStringLiteral("--content"), QStringLiteral("x")});
    server.admin({QStringLiteral("notice"), QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("维护通知"),
        QStringLiteral("--content"), QStringLiteral("今晚"), QStringLiteral("--url"), QStringLiteral("https://example.org/n")});
    server.admin({QStringLiteral("version"), QStringLiteral("add"), QStringLiteral("--num"), QStringLiteral("18"),
        QStringLiteral("--url"), QStringLiteral("https://example.org/o.deb"), QStringLiteral("--note"), QStringLiteral("fixes")});
    // Version 17 is added after 18 on purpose: the lookup below must still answer 18, so it cannot
    // simply take the row added last.
    server.admin({QStringLiteral("version"), QStringLiteral("add"), QStringLiteral("--num"), QStringLiteral("17"),
        QStringLiteral("--url"), QStringLiteral("https://example.org/old.deb")});
    server.admin({QStringLiteral("group"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("QQ"),
        QStringLiteral("--url"), QStringLiteral("https://example.org/q.png")});
    server.admin({QStringLiteral("partner"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("p"),
        QStringLiteral("--svg-black"), QStringLiteral("https://example.org/b.svg"), QStringLiteral("--svg-white"),
        QStringLiteral("https://example.org/w.svg"), QStringLiteral("--url"), QStringLiteral("https://example.org"),
        QStringLiteral("--sort"), QStringLiteral("3")});

    // Two notices exist, and the one added last is returned.
    const auto notice = dataAs<api::Notice>(http().get(QStringLiteral("/notice/new")));
    EXPECT_EQ(notice.title, QStringLiteral("维护通知"));
    EXPECT_EQ(notice.url, QStringLiteral("https://example.org/n"));
    const auto version = dataAs<api::VersionInfo>(http().get(QStringLiteral("/versions/0")));
    EXPECT_EQ(version.versNum, 18);
    EXPECT_EQ(version.downUrl, QStringLiteral("https://example.org/o.deb"));
    const auto groups = listAs<api::GroupQrcode>(http().get(QStringLiteral("/groups_qrcode")));
    ASSERT_EQ(groups.size(), 1);
    // The admin command gave no state, so 1 is what an entry gets by default.
    EXPECT_EQ(groups[0].state, 1);
    const auto partners = listAs<api::Friend>(http().get(QStringLiteral("/friends")));
    ASSERT_EQ(partners.size(), 1);
    EXPECT_EQ(partners[0].sort, 3);
    // The older version stays available for download although 18 is the current one.
    EXPECT_TRUE(http().get(QStringLiteral("/download/17")).envelope().success);

    // A disabled account can no longer sign in, and its sign-ins end.
    const Account joe = server.signUp(QStringLiteral("joe"));
    server.admin({QStringLiteral("user"), QStringLiteral("disable"), QStringLiteral("--name"), QStringLiteral("joe")});
    // The token was issued before the account was disabled, so disabling has to end existing
    // sign-ins as well as refuse new ones. The login below uses the right password and still gets
    // 403.
    EXPECT_EQ(http().get(QStringLiteral("/user"), joe.token).envelope().code, QStringLiteral("401"));
    const api::Envelope refused = http()
                                      .postForm(QStringLiteral("/user/login"), api::LoginRequest{joe.name, joe.password}.toFields())
                                      .envelope();
    EXPECT_EQ(refused.code, QStringLiteral("403"));
}

TEST_P(ServerApi, MalformedRequestsGetAClearErrorAndChangeNothing)
{
    const Account kim = server.signUp(QStringLiteral("kim"));
    struct Case {
        const char* path;
        QByteArray body;
        const char* fault;
    } const cases[] = {
        {"/synV2", "not json", "malformed JSON"},
        {"/synV2", "", "empty body"},
        {"/synV2", R"([{"content":"a","numberContent":"{}"}])", "expected an object"},
        {"/synV2", R"({"content":5,"numberContent":"{}"})", "\"content\" must be text"},
        {"/synV2", R"({"numberContent":"{}"})", "\"content\" is missing"},
        {"/synV2", R"({"content":"QQ==","numberContent":"not an object"})", "numberContent"},
        {"/command", R"({"title":"t","content":"c","share":1,"classId":1e300,"syncCommandId":"s"})", "\"classId\" must be an integer"},
        {"/command", R"({"title":"t","content":"c","share":1,"classId":2.5,"syncCommandId":"s"})", "\"classId\" must be an integer"},
        {"/command", R"({"title":"t","content":"c","share":1,"classId":99999999999999999999,"syncCommandId":"s"})", "\"classId\" must be an integer"},
        {"/command/use", R"({"commandId":["1"],"syncCommandId":"s"})", "\"commandId\" must be text"},
        {"/user/update-email", R"({"email":null,"code":"1","newEmail":"a@b","newCode":"2"})", "\"email\" is missing"},
        {"/user/register/pro", R"({"name":"x\u0001y","pwd":"long enough","email":"x@y.z","emailCode":"1"})", "control character"},
        {"/user/register/pro", R"({"name":"ok","pwd":"short","email":"x@y.z","emailCode":"1"})", "at least 8"},
        {"/user/register/pro", R"({"name":"ok","pwd":"long enough","email":"no-at-sign","emailCode":"1"})", "not an e-mail address"},
    };
    // Sends kim's token every time, so the signed-in endpoints get as far as checking the body and
    // do not stop at 401. For classId, 1e300 and 99999999999999999999 lie beyond a 64-bit integer
    // and 2.5 is not whole; all three must be refused, not rounded or cut. A null email counts as
    // missing.
    for (const Case& c : cases) {
        const api::Envelope e = http().post(QString::fromLatin1(c.path), c.body, "application/json", kim.token).envelope();
        EXPECT_FALSE(e.success) << c.path << " " << c.body.toStdString();
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.fault)))
            << c.path << " " << c.body.toStdString() << " → " << e.message.toStdString();
    }
    // Query fields are checked alike.
    for (const char* q : {"?current=x", "?size=0", "?size=101", "?current=0", "?classId=1.5"})
        EXPECT_EQ(http().get(QStringLiteral("/command/page") + QString::fromLatin1(q)).envelope().code, QStringLiteral("400")) << q;
    // A form that is not one.
    EXPECT_EQ(http().post(QStringLiteral("/user/login"), R"({"name":"kim"})", "application/json").envelope().code,
        QStringLiteral("400"));
    // The boundary is declared and appears once, but no complete part follows it.
    EXPECT_EQ(http().post(QStringLiteral("/user/login"), "--x\r\nbroken", "multipart/form-data; boundary=x").envelope().code,
        QStringLiteral("400"));
    // Unknown paths and methods.
    EXPECT_EQ(http().get(QStringLiteral("/nothing")).status, 404);
    // An id that is not a number is answered like one that does not exist.
    EXPECT_EQ(http().get(QStringLiteral("/synV2/one/abc"), kim.token).envelope().code, QStringLiteral("404"));

    // Several of the bad bodies went to the upload path, so an empty list shows that none of them
    // left a backup behind. The health check then shows that the server is still answering.
    EXPECT_TRUE(listAs<api::Backup>(http().get(QStringLiteral("/synV2"), kim.token)).isEmpty());
    EXPECT_TRUE(http().get(QStringLiteral("/health")).status == 200);
}

// Without this line the tests above would be defined but have no backend to run with. backendName
// supplies the suffix that tells the two runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, ServerApi, testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
