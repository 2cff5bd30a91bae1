// Size limits, rate limits and what the operator sets: options from the
// command line, the environment and a config file; schema versions; TLS;
// stopping and crashing.

#include "fake_smtp.h"
#include "server_fixture.h"

#include "api/backup.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <atomic>
#include <thread>

#include <sqlite3.h>

using namespace orvane;
using namespace orvane::test;

// The limit counts as still allowed: 4096 characters pass, 4097 fail. It is checked at two levels,
// a refusal inside the JSON envelope for a body that was read and a bare HTTP status for one far
// too large.
TEST(ServerLimits, ABackupAboveTheConfiguredSizeIsRefusedAndNothingIsStored)
{
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, {QStringLiteral("--max-content"), QStringLiteral("4096")});
    const Account a = server.signUp(QStringLiteral("lea"));
    HttpClient& http = server.client();
    const QString counts = QStringLiteral("{}");
    EXPECT_TRUE(http.postJson(QStringLiteral("/synV2"), api::BackupUpload{QString(4096, u'A'), counts}.toJson(), a.token)
                    .envelope()
                    .success);
    const api::Envelope over = http.postJson(QStringLiteral("/synV2"), api::BackupUpload{QString(4097, u'A'), counts}.toJson(), a.token)
                                   .envelope();
    // The 413 is read from the envelope's code here, while the much larger request below is judged
    // by its HTTP status. A client has to handle both forms.
    EXPECT_EQ(over.code, QStringLiteral("413"));
    EXPECT_TRUE(over.message.contains(QStringLiteral("at most 4096"))) << over.message.toStdString();
    // Far beyond it the server stops reading and says so.
    const HttpReply huge = http.post(QStringLiteral("/synV2"), QByteArray(3 * 1024 * 1024, 'A'), "application/json", a.token);
    // The body is 3,145,728 bytes, 768 times the limit, and is not JSON either, so a 413 shows
    // that the size is what got it refused.
    EXPECT_EQ(huge.status, 413);
    // Headers are limited too.
    const HttpReply bigHeader = http.post(QStringLiteral("/synV2"), "{}", "application/json", a.token,
        {{"X-Filler", std::string(32 * 1024, 'x')}});
    // The body is only "{}", so the 32 KiB filler header is the one thing that can exceed a limit;
    // 431 is the HTTP status for header fields that are too large.
    EXPECT_EQ(bigHeader.status, 431);

    QString error;
    auto list = api::listFromJson<api::Backup>(http.get(QStringLiteral("/synV2"), a.token).envelope().data, QStringLiteral("data"), &error);
    ASSERT_TRUE(list);
    // Just the 4096-character upload is listed. A refused request that still left a row would make
    // this 2 or more.
    EXPECT_EQ(list->size(), 1);
    // The server has to go on serving after breaking off oversized requests.
    EXPECT_EQ(http.get(QStringLiteral("/health")).status, 200);
}

// Eight threads mix writes that should succeed with writes that should fail. Each answer is
// checked on its own, and afterwards the stored rows are compared with the answers, so a failure
// that undid a neighbour's write, or a success that was never stored, would show.
TEST(ServerLimits, WritesCommittedTogetherFailOrSucceedEachOnTheirOwn)
{
    ServerFixture server;
    // The limit is explicit so that the oversized upload below can be exactly one character above
    // it.
    ORVANE_START_SERVER(server, Backend::Sqlite, {QStringLiteral("--max-content"), QStringLiteral("100000")});
    const Account a = server.signUp(QStringLiteral("vic"));
    const Account b = server.signUp(QStringLiteral("wen"));
    // Many writes at once, so they share batches: good uploads, uploads
    // too large, removals of backups that are not the caller's.
    const api::Envelope theirs = server.client()
                                     .postJson(QStringLiteral("/synV2"), api::BackupUpload{QStringLiteral("b"), QStringLiteral("{}")}.toJson(), b.token)
                                     .envelope();
    ASSERT_TRUE(theirs.success);
    // The id of the second account's backup is the target of the removals that the first account
    // attempts.
    const QString theirId = theirs.data.toObject().value(QStringLiteral("id")).toString();
    // Atomic because all eight threads count into them. The threads only count; the expectations
    // on the totals run after the joins.
    std::atomic<int> good{0}, refused{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own client, so the requests can overlap instead of sharing one
            // client object.
            HttpClient http(server.process().port());
            for (int i = 0; i < 10; ++i) {
                // Threads start at different kinds: thread 0 with an upload, thread 1 with an
                // oversized one, thread 2 with a removal. Over the 80 requests this makes 27 good
                // uploads, 27 oversized ones and 26 removals.
                switch ((t + i) % 3) {
                case 0:
                    http.postJson(QStringLiteral("/synV2"), api::BackupUpload{QStringLiteral("ok%1-%2").arg(t).arg(i), QStringLiteral("{}")}.toJson(), a.token)
                            .envelope()
                            .success
                        ? ++good
                        : ++wrong;
                    break;
                case 1:
                    // One character above the limit of 100000.
                    http.postJson(QStringLiteral("/synV2"), api::BackupUpload{QString(100001, u'A'), QStringLiteral("{}")}.toJson(), a.token)
                            .envelope()
                            .code == QStringLiteral("413")
                        ? ++refused
                        : ++wrong;
                    break;
                default:
                    // The backup exists but belongs to the other account, and the expected answer
                    // is 404, as for an id that is not there.
                    http.post(QStringLiteral("/synV2/remove/") + theirId, {}, {}, a.token).envelope().code == QStringLiteral("404")
                        ? ++refused
                        : ++wrong;
                }
            }
        });
    }
    // The threads hold references to locals of this test, so they must end before the counters are
    // read or the test returns.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    QString error;
    auto mine = api::listFromJson<api::Backup>(server.client().get(QStringLiteral("/synV2"), a.token).envelope().data, QStringLiteral("data"), &error);
    ASSERT_TRUE(mine);
    // With no wrong answers this is 27 on both sides. The count comes from what the clients were
    // told, so it ties the answers to what is stored.
    EXPECT_EQ(mine->size(), good.load());
    // The owner can still read the backup, so none of the 26 foreign removals took effect.
    EXPECT_TRUE(server.client().get(QStringLiteral("/synV2/one/") + theirId, b.token).envelope().success);
}

// Once the failure limit is reached, even the right password is answered with 429, so a guesser
// cannot learn that a guess was correct. The pause has to outlast a restart and leave other
// accounts alone.
TEST(ServerLimits, FailedLogInsArePausedPerAccountEvenWithTheRightPassword)
{
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite,
        {QStringLiteral("--login-failures-per-account"), QStringLiteral("3"), QStringLiteral("--codes-per-minute"),
            QStringLiteral("2")});
    const Account a = server.signUp(QStringLiteral("max"));
    // Returns the envelope without judging it, since the same call is expected to give 400 at
    // first and 429 later.
    auto attempt = [&](const QString& pwd) {
        return server.client().postForm(QStringLiteral("/user/login"), {{QStringLiteral("name"), a.name}, {QStringLiteral("pwd"), pwd}}).envelope();
    };
    // The third failure is itself still answered with 400; the pause begins with the next attempt.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(attempt(QStringLiteral("guess %1").arg(i)).code, QStringLiteral("400"));
    const api::Envelope paused = attempt(a.password);
    EXPECT_EQ(paused.code, QStringLiteral("429"));
    EXPECT_TRUE(paused.message.contains(QStringLiteral("15 minutes")));
    // Another account is not affected; the counters are in the database,
    // so a restart does not reset them.
    const Account other = server.signUp(QStringLiteral("ned"));
    EXPECT_FALSE(other.token.isEmpty());
    // Stopped in the ordinary way, with exit code 0, before the restart. A crash is tried in
    // another test.
    ASSERT_EQ(server.process().stop(), 0);
    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    // The right password again, so this 429 can only come from failures counted before the
    // restart.
    EXPECT_EQ(attempt(a.password).code, QStringLiteral("429"));

    // E-mail codes: per address per minute (the sign-ups above used one each).
    const QString address = QStringLiteral("someone@example.org");
    // The address is new to this test, so its count starts at zero: with a limit of 2, two
    // requests pass and the third gets 429.
    EXPECT_TRUE(server.client().get(QStringLiteral("/user/email-code?email=") + address).envelope().success);
    EXPECT_TRUE(server.client().get(QStringLiteral("/user/email-code?email=") + address).envelope().success);
    const api::Envelope third = server.client().get(QStringLiteral("/user/email-code?email=") + address).envelope();
    EXPECT_EQ(third.code, QStringLiteral("429"));
}

// Five wrong guesses use up a code, after which the right one fails as well. This bounds how much
// of the space of six-digit codes can be tried against one code.
TEST(ServerLimits, AWrongCodeIsTriedFiveTimesAtMost)
{
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite);
    const QString code = server.requestCode(QStringLiteral("oz@example.org"));
    // Everything but the code stays the same between calls, so the code alone decides the outcome.
    auto reg = [&](const QString& c) {
        return server.client()
            .postJson(QStringLiteral("/user/register/pro"),
                {{QStringLiteral("name"), QStringLiteral("oz")}, {QStringLiteral("pwd"), QStringLiteral("long enough")},
                    {QStringLiteral("email"), QStringLiteral("oz@example.org")}, {QStringLiteral("emailCode"), c}})
            .envelope();
    };
    // The guesses are the code plus 1 to 5, wrapped at a million and padded to six digits, so none
    // can equal the code. For 999998 they are 999999, 000000, 000001, 000002 and 000003.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(reg(QStringLiteral("%1").arg((code.toInt() + 1 + i) % 1000000, 6, 10, QLatin1Char('0'))).success);
    EXPECT_FALSE(reg(code).success); // used up by the guesses
}

// With a mail server set, the code must reach the recipient but stay out of the log, which may
// name the address only. The code is taken from the mail itself and then used to register.
TEST(ServerMail, CodesGoByMailAndNeverIntoTheLogWhenAServerIsSet)
{
    // Declared before the server fixture and therefore destroyed after it, so the mail server is
    // there for as long as the fixture is.
    FakeSmtp smtp;
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite,
        {QStringLiteral("--smtp-url"), smtp.url(), QStringLiteral("--smtp-from"), QStringLiteral("orvane@example.org")});
    // The address is sent in mixed case. The envelope recipient and the log line below are
    // expected in lower case, and the registration with the lower-case form must find the same
    // code.
    ASSERT_TRUE(server.client().get(QStringLiteral("/user/email-code?email=Sam@Example.org")).envelope().success);
    const QByteArray mail = smtp.received();
    EXPECT_TRUE(mail.contains("RCPT TO:<sam@example.org>")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("MAIL FROM:<orvane@example.org>")) << mail.toStdString();
    const qsizetype at = mail.indexOf("code is ");
    // Stops here when the phrase is missing, because -1 would make the next line cut six
    // characters from an unrelated place.
    ASSERT_GE(at, 0) << mail.toStdString();
    // "code is " has 8 characters, so the code starts at that offset and is six characters long.
    const QString code = QString::fromLatin1(mail.mid(at + 8, 6));
    EXPECT_FALSE(server.process().log().contains(code)) << server.process().log().toStdString();
    EXPECT_TRUE(server.process().log().contains(QStringLiteral("e-mail code sent to sam@example.org")));
    // The mailed code registers the account.
    EXPECT_TRUE(server.client()
                    .postJson(QStringLiteral("/user/register/pro"),
                        {{QStringLiteral("name"), QStringLiteral("sam")}, {QStringLiteral("pwd"), QStringLiteral("long enough")},
                            {QStringLiteral("email"), QStringLiteral("sam@example.org")}, {QStringLiteral("emailCode"), code}})
                    .envelope()
                    .success);
}

// When mail cannot be delivered the caller gets a 503 with a readable message, not a success for a
// code that never arrives.
TEST(ServerMail, AMailServerThatCannotBeReachedIsAClearFailure)
{
    ServerFixture server;
    // The port is picked as a free one, so the failure tested is that of connecting, not of a mail
    // server turning the message down.
    ORVANE_START_SERVER(server, Backend::Sqlite,
        {QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(freeLoopbackPort())});
    const api::Envelope e = server.client().get(QStringLiteral("/user/email-code?email=t@example.org")).envelope();
    EXPECT_EQ(e.code, QStringLiteral("503"));
    EXPECT_TRUE(e.message.contains(QStringLiteral("could not be sent")));
}

// Covers the help text, the exit code for bad usage, and the order in which the three sources of
// an option override each other.
TEST(ServerOptions, EveryOptionComesFromTheCommandLineTheEnvironmentOrAConfigFile)
{
    QString help;
    ASSERT_EQ(ServerProcess::runOnce({QStringLiteral("--help")}, &help), 0);
    for (const char* option : {"--data", "--database", "--port", "--tls-cert", "--tls-key", "--max-content",
             "--ai-base-url", "--ai-model", "--ai-key", "--smtp-url", "--trust-proxy", "ORVANE_SERVER_PORT"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;

    QString out;
    // Without a data directory the program ends with 2 and names the missing option. The two calls
    // below give the directory, so their 2 comes from the unknown option and from the port that is
    // not a number.
    EXPECT_EQ(ServerProcess::runOnce({QStringLiteral("--port"), QStringLiteral("0")}, &out), 2);
    EXPECT_TRUE(out.contains(QStringLiteral("--data DIR"))) << out.toStdString();
    EXPECT_EQ(ServerProcess::runOnce({QStringLiteral("--data"), QStringLiteral("/tmp/x"), QStringLiteral("--bogus")}, &out), 2);
    EXPECT_TRUE(out.contains(QStringLiteral("unknown option \"bogus\""))) << out.toStdString();
    EXPECT_EQ(ServerProcess::runOnce({QStringLiteral("--data"), QStringLiteral("/tmp/x"), QStringLiteral("--port"), QStringLiteral("x")}, &out), 2);

    // A config file sets the limit; the environment overrides the file; the
    // command line overrides both.
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("server.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("# orvane-server\nmax-content = 100\nlogin-failures-per-account = 1\n");
    // Closing writes out what is buffered; the server must find the whole file when it starts.
    conf.close();
    ServerFixture server;
    // Three different limits are in play: 100 in the file, 150 in the environment and 200 on the
    // command line.
    ORVANE_START_SERVER(server, Backend::Sqlite, {QStringLiteral("--config"), conf.fileName(), QStringLiteral("--max-content"), QStringLiteral("200")},
        {{QStringLiteral("ORVANE_SERVER_MAX_CONTENT"), QStringLiteral("150")}});
    const Account a = server.signUp(QStringLiteral("pia"));
    auto upload = [&](int n) {
        return server.client().postJson(QStringLiteral("/synV2"), api::BackupUpload{QString(n, u'A'), QStringLiteral("{}")}.toJson(), a.token).envelope();
    };
    // 200 characters would be refused under either of the other two limits, and 201 shows that the
    // command line's value is enforced rather than the limit being dropped.
    EXPECT_TRUE(upload(200).success);
    EXPECT_FALSE(upload(201).success);
    // The file's login limit applies (nothing overrode it).
    server.client().postForm(QStringLiteral("/user/login"), {{QStringLiteral("name"), a.name}, {QStringLiteral("pwd"), QStringLiteral("bad")}});
    // The file allows one failure, and the bad password above was it, so the right password is now
    // answered with 429.
    EXPECT_EQ(server.client().postForm(QStringLiteral("/user/login"), {{QStringLiteral("name"), a.name}, {QStringLiteral("pwd"), a.password}})
                  .envelope()
                  .code,
        QStringLiteral("429"));
}

// A server must not run on a schema it does not know. The test adds a row for version 99 to a real
// database and expects the start to be refused.
TEST(ServerSchema, ADatabaseFromANewerServerIsRefusedWithAClearMessage)
{
    QTemporaryDir dir;
    QString out;
    const QStringList data{QStringLiteral("--data"), dir.path()};
    // Any admin command that opens the database will do: it leaves a file with the schema in place
    // and no server running on it.
    ASSERT_EQ(ServerProcess::runOnce(QStringList{QStringLiteral("admin"), QStringLiteral("user"), QStringLiteral("list")} + data, &out), 0) << out.toStdString();
    sqlite3* db = nullptr;
    // SQLite creates a missing file on open, so a wrong file name would not fail here but at the
    // insert, for lack of the table.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("orvane-server.sqlite3"))).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version (version, applied_at) VALUES (99, 0)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Exit code 3 sets this apart from the 2 of bad usage. A server that accepted the database
    // would keep running until runOnce gives up and returns -1.
    EXPECT_EQ(ServerProcess::runOnce(data + QStringList{QStringLiteral("--port"), QStringLiteral("0")}, &out), 3);
    EXPECT_TRUE(out.contains(QStringLiteral("schema version 99, newer than this orvane-server knows"))) << out.toStdString();
}

// Once an upload is answered it must be durable, since SIGKILL leaves the server no chance to
// write anything more. The same server is then stopped with SIGTERM to check the orderly way out.
TEST(ServerOperation, AnAnsweredUploadSurvivesAKillAndTheServerStopsCleanlyOnSigterm)
{
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite);
    const Account a = server.signUp(QStringLiteral("quin"));
    // 200000 bytes become 266668 characters of base64, large enough for a partly written row to
    // show in the comparison below.
    const QString content = QString::fromLatin1(QByteArray(200000, 'z').toBase64());
    const api::Envelope up = server.client().postJson(QStringLiteral("/synV2"), api::BackupUpload{content, QStringLiteral("{}")}.toJson(), a.token).envelope();
    ASSERT_TRUE(up.success);
    server.process().kill();
    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    const api::Envelope one = server.client().get(QStringLiteral("/synV2/one/") + up.data.toObject().value(QStringLiteral("id")).toString(), a.token).envelope();
    EXPECT_EQ(one.data.toObject().value(QStringLiteral("content")).toString(), content);
    // The sign-in survives too: tokens live in the database.
    EXPECT_TRUE(server.client().get(QStringLiteral("/user"), a.token).envelope().success);
    // stop() returns -1 for a server that had to be killed or crashed, so 0 means it reacted to
    // SIGTERM and ended by itself in time.
    EXPECT_EQ(server.process().stop(), 0);
    EXPECT_TRUE(server.process().log().contains(QStringLiteral("stopped")));
}

// Twenty requests go over one TCP stream, which works only if the server keeps the connection open
// and frames each response exactly.
TEST(ServerOperation, OneConnectionCarriesManyRequests)
{
    namespace asio = boost::asio;
    namespace http = boost::beast::http;
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite);
    asio::io_context ioc;
    boost::beast::tcp_stream stream(ioc);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(server.process().port())));
    // Kept outside the loop because a read may take in more bytes than one response needs; what is
    // left over belongs to the next one.
    boost::beast::flat_buffer buffer;
    for (int i = 0; i < 20; ++i) {
        // Even rounds ask for the list and odd ones for the health check, so responses of
        // different kinds follow each other. 11 stands for HTTP/1.1, where connections stay open
        // by default.
        http::request<http::empty_body> req{http::verb::get, i % 2 ? "/health" : "/command-class/list", 11};
        req.set(http::field::host, "127.0.0.1");
        http::write(stream, req);
        http::response<http::string_body> res;
        boost::beast::error_code ec;
        // The overload with an error code is used so that a failure can be reported with the round
        // and the server's log instead of as an exception.
        http::read(stream, buffer, res, ec);
        ASSERT_FALSE(ec) << "request " << i << ": " << ec.message() << "\n" << server.process().log().toStdString();
        ASSERT_EQ(res.result_int(), 200u);
        // A response announcing that the connection will close would fail here, before the next
        // request runs into it.
        ASSERT_TRUE(res.keep_alive());
    }
}

// The client trusts nothing but the certificate generated here, so a completed handshake proves
// that the server presents the one it was given.
TEST(ServerOperation, ServesHttpsWithTheGivenCertificate)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // Makes a self-signed certificate for the loopback address, valid for one day. -nodes leaves
    // the key unencrypted, so the server can load it without a passphrase.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
        QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
        QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
        QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Also false when openssl is not installed, so this test needs it on the path.
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, {QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
    EXPECT_TRUE(server.process().log().contains(QStringLiteral("listening on https://")));

    namespace asio = boost::asio;
    namespace ssl = asio::ssl;
    namespace http = boost::beast::http;
    asio::io_context ioc;
    ssl::context ctx(ssl::context::tls_client);
    // A self-signed certificate is its own issuer, so loading it as the trust anchor is enough for
    // verification.
    ctx.load_verify_file(cert.toStdString());
    ctx.set_verify_mode(ssl::verify_peer);
    boost::beast::ssl_stream<boost::beast::tcp_stream> stream(ioc, ctx);
    // TCP has to be connected on the lowest layer before the TLS handshake can run over it.
    boost::beast::get_lowest_layer(stream).connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(server.process().port())));
    stream.handshake(ssl::stream_base::client);
    http::request<http::empty_body> req{http::verb::get, "/health", 11};
    req.set(http::field::host, "127.0.0.1");
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    EXPECT_EQ(res.result_int(), 200u);
    EXPECT_NE(res.body().find("\"ok\""), std::string::npos);
    // Plain HTTP on the https port gets no answer.
    EXPECT_EQ(server.client().get(QStringLiteral("/health")).status, 0);
}

// The password is refused as an argument and accepted from the environment, and the output must
// not repeat it.
TEST(ServerOperation, AnOperatorsAccountTakesItsPasswordFromTheEnvironmentNeverFromAnArgument)
{
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite);
    // Shared by both attempts, which differ only in how the password is passed.
    const QStringList add{QStringLiteral("admin"), QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--name"),
                          QStringLiteral("ops"), QStringLiteral("--email"), QStringLiteral("ops@example.org")};
    QString out;
    // Arguments are readable by every local user: refused, nothing made.
    EXPECT_NE(ServerProcess::runOnce(add + QStringList{QStringLiteral("--password"), QStringLiteral("long enough 1")}
                                         + server.databaseArgs(),
                  &out),
        0);
    EXPECT_TRUE(out.contains(QStringLiteral("not as an argument"))) << out.toStdString();
    // Checks that the refusal came before the account was created, not after.
    EXPECT_FALSE(server.admin({QStringLiteral("user"), QStringLiteral("list")}).contains(QStringLiteral("name=ops")));

    ASSERT_EQ(ServerProcess::runOnce(add + server.databaseArgs(), &out,
                  {{QStringLiteral("ORVANE_SERVER_ADMIN_PASSWORD"), QStringLiteral("long enough 1")}}),
        0)
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("long enough 1")));
    // The account was made by a separate process in the database of the running server, which
    // accepts the login without a restart.
    EXPECT_FALSE(server.login(QStringLiteral("ops"), QStringLiteral("long enough 1")).isEmpty());
}
