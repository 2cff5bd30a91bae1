// Pictures fetched from server-given addresses against real HTTP servers on
// loopback: Python's http.server with real files, a listener that never
// answers, and a server that redirects.
#include "core/common/util/picture_fetch.h"
#include "support/http_file_server.h"
#include "support/silent_listener.h"
#include "support/wait_until.h"

#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace orvane;
using core::PictureFetch;

namespace {

// What one callback delivered. The tests expect one of the two fields to be empty: the error on
// success, the bytes on failure.
struct Outcome {
    QByteArray bytes;
    QString error;
};

// Turns the asynchronous get() into a blocking call: the callback fills outcome while waitUntil
// waits for it. An empty result means that no callback came within timeoutMs, which is different
// from a fetch that reported an error. The default wait is longer than the time limits the tests
// set, so the fetch's own limit is reached first.
std::optional<Outcome> fetchAndWait(PictureFetch& fetch, const QUrl& url, int timeoutMs = 20000)
{
    std::optional<Outcome> outcome;
    // Declared after outcome and so destroyed before it: if the wait runs out, a late answer finds
    // its context gone instead of writing to a local that no longer exists.
    QObject context;
    fetch.get(url, &context, [&](const QByteArray& bytes, const QString& error) { outcome = Outcome{bytes, error}; });
    test::waitUntil([&] { return outcome.has_value(); }, timeoutMs);
    return outcome;
}

class PictureFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("group.png"))));
        QFile big(folder.filePath(QStringLiteral("big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 64 KiB, four times the 16 KiB limit that the size test sets.
        big.write(QByteArray(64 * 1024, 'x'));
        big.close();
        ASSERT_TRUE(server.running()) << server.error().toStdString();
    }

    QTemporaryDir folder;
    // Must stay below folder, because members are initialized in order and this one needs the
    // folder's path. It is constructed before SetUp writes the files, so they have to be found
    // when they are requested.
    test::HttpFileServer server{folder.path()};
};

} // namespace

TEST(PictureFetch, OnlyHttpsOrPlainHttpToALoopbackNumberIsAllowed)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // Only parsed: nothing is resolved, fetched or pinged.
    const Case cases[] = {
        {"https://pictures.invalid/a.png", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"http://127.9.8.7/a.png", true},
        {"http://[::1]:80/a.svg", true},
        {"http://localhost/a.png", false}, // a name is not resolved to decide
        {"http://pictures.invalid/a.png", false},
        {"http://10.0.0.1/a.png", false},
        {"file:///etc/hostname", false},
        {"ftp://127.0.0.1/a.png", false},
        {"data:image/png;base64,AAAA", false},
        {"", false},
        {"https:///nohost.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureFetch::allowed(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

TEST_F(PictureFetchTest, ARealFileArrivesWhole)
{
    PictureFetch fetch;
    const auto outcome = fetchAndWait(fetch, server.url(QStringLiteral("group.png")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->error.isEmpty()) << outcome->error.toStdString();
    QFile file(folder.filePath(QStringLiteral("group.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing with the file on disk catches a body that was cut short or changed on the way.
    EXPECT_EQ(outcome->bytes, file.readAll());
}

TEST_F(PictureFetchTest, MissingTooLargeAndRefusedAddressesFailWithoutBytes)
{
    PictureFetch fetch;
    fetch.setLimits(16 * 1024, 10000);
    struct Case {
        QUrl url;
        const char* why;
    };
    // The last two cases point at group.png, which does exist, so only the form of the address can
    // be the reason for the failure.
    const Case cases[] = {
        {server.url(QStringLiteral("missing.png")), "not on the server"},
        {server.url(QStringLiteral("big.bin")), "over the size limit"},
        {QUrl(QStringLiteral("http://localhost:%1/group.png").arg(server.port())), "http to a name"},
        {QUrl(QStringLiteral("file://") + folder.filePath(QStringLiteral("group.png"))), "a local file"},
    };
    // One fetch object serves all the cases, so a failed request must not keep the next one from
    // being answered.
    for (const Case& c : cases) {
        const auto outcome = fetchAndWait(fetch, c.url);
        ASSERT_TRUE(outcome) << c.why;
        EXPECT_FALSE(outcome->error.isEmpty()) << c.why;
        EXPECT_TRUE(outcome->bytes.isEmpty()) << c.why;
    }
}

TEST(PictureFetch, AServerThatNeverAnswersRunsIntoTheTimeLimit)
{
    test::SilentListener silent;
    ASSERT_TRUE(silent.listening());
    PictureFetch fetch;
    fetch.setLimits(PictureFetch::defaultMaxBytes, 500);
    const auto outcome = fetchAndWait(fetch, QUrl(QStringLiteral("http://127.0.0.1:%1/a.png").arg(silent.port())));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->error.isEmpty());
    EXPECT_TRUE(outcome->bytes.isEmpty());
    // The accepted connection shows that the fetch did reach the listener, so the error comes from
    // waiting and not from a refused address. A count of one also rules out a second attempt.
    EXPECT_EQ(silent.accepted(), 1);
}

// A redirect must pass the same test as the first address; one to a
// loopback name (refused as above) is not followed.
TEST_F(PictureFetchTest, ARedirectIsFollowedOnlyToAnAllowedAddress)
{
    QTcpServer redirector;
    // Port 0 lets the system pick a free port, which serverPort() gives once the server is
    // listening.
    ASSERT_TRUE(redirector.listen(QHostAddress::LocalHost, 0));
    QString target;
    int requests = 0;
    QObject::connect(&redirector, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = redirector.nextPendingConnection();
        // The socket is captured by value because the outer lambda's local pointer is gone when
        // data arrives. The other captures are references to locals of the test, which outlive the
        // fetches it waits for.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            ++requests;
            // target is read when the request arrives, so changing it between fetches redirects
            // the same start address elsewhere.
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + target.toUtf8()
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            // Closes only after the pending reply has been written, which abort() would not do.
            socket->disconnectFromHost();
        });
    });
    PictureFetch fetch;
    const QUrl start(QStringLiteral("http://127.0.0.1:%1/moved.png").arg(redirector.serverPort()));

    target = server.url(QStringLiteral("group.png")).toString();
    auto outcome = fetchAndWait(fetch, start);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->error.isEmpty()) << outcome->error.toStdString();
    EXPECT_FALSE(outcome->bytes.isEmpty());

    // The same server, port and file as in the first round, with only the host written as a name.
    target = QStringLiteral("http://localhost:%1/group.png").arg(server.port());
    outcome = fetchAndWait(fetch, start);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->error.isEmpty());
    EXPECT_TRUE(outcome->bytes.isEmpty());
    // One request per fetch: the second one got as far as the redirect and failed there, not at
    // the start address.
    EXPECT_EQ(requests, 2);
}

// Once the caller's object is gone, nothing is called back.
TEST_F(PictureFetchTest, NoAnswerReachesAGoneCaller)
{
    PictureFetch fetch;
    bool called = false;
    {
        // The context dies at the end of this block, before anything has waited for the answer.
        QObject context;
        fetch.get(server.url(QStringLiteral("group.png")), &context, [&](const QByteArray&, const QString&) { called = true; });
    }
    // Waiting for a second fetch keeps the event loop running and so gives the first its chance to
    // call back. Without it, called would stay false whatever the code did.
    std::optional<Outcome> later = fetchAndWait(fetch, server.url(QStringLiteral("group.png")));
    ASSERT_TRUE(later);
    EXPECT_FALSE(called);
}
