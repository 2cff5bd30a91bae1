// Two orvane-server instances on one PostgreSQL behind a real nginx.

#include "server_fixture.h"

#include "api/account.h"
#include "api/backup.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace {

// The two numbered places take the instances' ports, and NginxPeer::start() fills in @PORT@. With
// max_fails=1 a single failed attempt takes an instance out of rotation for 60 seconds. nginx
// passes a failed request on to the other instance, but not a POST that was already sent, which is
// why the test tolerates a few lost uploads.
const char* const nginxBlock = R"(
  upstream orvane {
    server 127.0.0.1:%1 max_fails=1 fail_timeout=60s;
    server 127.0.0.1:%2 max_fails=1 fail_timeout=60s;
    keepalive 16;
  }
  server {
    listen 127.0.0.1:@PORT@;
    client_max_body_size 80m;
    location / {
      proxy_pass http://orvane;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
      proxy_buffering off;
      proxy_connect_timeout 2s;
      proxy_next_upstream error timeout;
    }
  }
)";

// The spaces around the pattern make the path match exactly: counting "/user" does not pick up
// "/user/login". Only requests answered with 200 count.
int countRequests(const QString& log, const QString& method, const QString& path)
{
    return int(log.count(QRegularExpression(QStringLiteral(" %1 %2 200 ").arg(method, QRegularExpression::escape(path)))));
}

} // namespace

// Drives both servers only through the balancer and tells them apart by their logs. It first
// proves that sign-up and tokens work across instances, then kills one under load and checks that
// each acknowledged upload can still be read through the survivor.
TEST(ServerInstances, TwoInstancesShareOneDatabaseAndOneKeepsServingWhenTheOtherDies)
{
    QString error;
    PostgresPeer* pg = sharedPostgres(&error);
    ORVANE_START_SERVER_PEER(pg != nullptr, "PostgreSQL", error);
    const QString url = pg->createDatabase(QStringLiteral("orvane_instances_%1").arg(::getpid()));
    ASSERT_FALSE(url.isEmpty()) << pg->error().toStdString();
    const QStringList args{QStringLiteral("--database"), url, QStringLiteral("--trust-proxy")};
    ServerProcess a, b;
    ORVANE_START_SERVER_PEER(a.start(args), "orvane-server", a.error());
    ORVANE_START_SERVER_PEER(b.start(args), "orvane-server", b.error());
    NginxPeer nginx;
    ORVANE_START_SERVER_PEER(nginx.start(QString::fromLatin1(nginxBlock).arg(a.port()).arg(b.port())), "nginx", nginx.error());
    HttpClient http(nginx.port());

    // Register through the balancer: the code may be logged by either instance.
    const QString email = QStringLiteral("rae@example.org");
    ASSERT_TRUE(http.get(QStringLiteral("/user/email-code?email=") + email).envelope().success);
    const QString pattern = QStringLiteral("e-mail code for rae@example\\.org: (\\d{6})");
    // A short wait on the first instance suffices to notice that the code went to the other one,
    // which then gets the long wait.
    QString code = a.waitForLog(pattern, 200);
    if (code.isEmpty())
        code = b.waitForLog(pattern, 5000);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(http.postJson(QStringLiteral("/user/register/pro"),
                        api::RegisterRequest{QStringLiteral("rae"), QStringLiteral("long enough 1"), email, code}.toJson())
                    .envelope()
                    .success);
    const api::Envelope login = http.postForm(QStringLiteral("/user/login"),
                                        api::LoginRequest{QStringLiteral("rae"), QStringLiteral("long enough 1")}.toFields())
                                    .envelope();
    ASSERT_TRUE(login.success) << login.message.toStdString();
    const QString token = login.data.toObject().value(QStringLiteral("token")).toString();

    // A token issued by one instance works on the other: the user's
    // requests alternate between them.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(http.get(QStringLiteral("/user"), token).envelope().success) << i;
    // Ten requests would ideally split five and five. The lower bound of 3 leaves room for nginx's
    // two worker processes, each of which keeps its own rotation.
    EXPECT_GE(countRequests(a.log(), QStringLiteral("GET"), QStringLiteral("/user")), 3);
    EXPECT_GE(countRequests(b.log(), QStringLiteral("GET"), QStringLiteral("/user")), 3);
    // The client address behind the proxy is the user's, not nginx's.
    EXPECT_TRUE(a.log().contains(QStringLiteral("127.0.0.1 GET /user")));

    // Uploads from four clients at once; one instance dies in the middle.
    struct Uploaded {
        QString id;
        // Digest of the base64 text as uploaded, kept instead of the text itself for the
        // comparison after the kill.
        QByteArray sha256;
    };
    constexpr int clients = 4, perClient = 30;
    std::mutex mutex;
    std::vector<Uploaded> answered;
    // Atomic because the four upload threads change them while the main thread polls the progress.
    std::atomic<int> failures{0}, done{0};
    std::vector<std::thread> load;
    for (int c = 0; c < clients; ++c) {
        load.emplace_back([&, c] {
            for (int i = 0; i < perClient; ++i) {
                // The raw length is different for each upload, so no two contents are equal:
                // client 2 in round 5 sends 65536 + 2 * 30 + 5 = 65601 bytes of 'f',
                // base64-encoded. A mixed-up or truncated backup therefore changes the digest.
                const QString content = QString::fromLatin1(QByteArray(64 * 1024 + c * perClient + i, char('a' + i % 26)).toBase64());
                const HttpReply r = http.postJson(QStringLiteral("/synV2"), api::BackupUpload{content, QStringLiteral("{}")}.toJson(), token);
                // Counted before the result is judged, so that failed uploads also move the
                // waiting loop below forward.
                ++done;
                QString error;
                auto e = api::Envelope::fromBody(r.body, &error);
                // A connection that breaks gives status 0 and lands here. The client then carries
                // on with its next upload, so the load continues after the kill.
                if (r.status != 200 || !e || !e->success) {
                    ++failures;
                    continue;
                }
                // Only uploads the server confirmed are recorded; these are the ones that must
                // survive.
                std::lock_guard lock(mutex);
                answered.push_back({e->data.toObject().value(QStringLiteral("id")).toString(),
                    QCryptographicHash::hash(content.toLatin1(), QCryptographicHash::Sha256)});
            }
        });
    }
    // Waits for 4 * 30 / 3 = 40 of the 120 uploads, so the kill comes after real work and normally
    // with plenty still to send.
    while (done < clients * perClient / 3)
        std::this_thread::yield();
    a.kill();
    for (auto& t : load)
        t.join();
    // At most the requests in flight when the instance died are lost.
    EXPECT_LE(failures.load(), clients);
    // Each client has one request open at a time, so at most 4 can be lost and at least 120 - 4 =
    // 116 must have been confirmed.
    EXPECT_GE(answered.size(), size_t(clients * perClient - clients));
    // The first instance is gone by now, so these reads also cover backups it accepted, which the
    // other one has to find in the shared database.
    for (const Uploaded& u : answered) {
        const api::Envelope one = http.get(QStringLiteral("/synV2/one/") + u.id, token).envelope();
        ASSERT_TRUE(one.success) << u.id.toStdString();
        EXPECT_EQ(QCryptographicHash::hash(one.data.toObject().value(QStringLiteral("content")).toString().toLatin1(),
                      QCryptographicHash::Sha256),
            u.sha256)
            << u.id.toStdString();
    }
    // The survivor must also shut down in good order, with exit code 0.
    EXPECT_EQ(b.stop(), 0);
}
