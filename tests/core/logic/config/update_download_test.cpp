// A new version's package fetched into a file from servers on loopback: the
// file appears only whole, under its final name only once complete.
#include "core/logic/config/update_download.h"
#include "support/scripted_http_server.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace orvane;
using test::ReceivedRequest;
using test::ScriptedHttpServer;

namespace {

struct Outcome {
    std::optional<QString> path;
    std::optional<QString> error;
    qint64 lastReceived = 0;
};

Outcome downloadAndWait(const QUrl& url, const QString& target)
{
    Outcome outcome;
    core::UpdateDownload download(url, target);
    QObject::connect(&download, &core::UpdateDownload::finished, [&](const QString& path) { outcome.path = path; });
    QObject::connect(&download, &core::UpdateDownload::failed, [&](const QString& error) { outcome.error = error; });
    QObject::connect(&download, &core::UpdateDownload::progress, [&](qint64 received, qint64) { outcome.lastReceived = received; });
    test::waitUntil([&] { return outcome.path || outcome.error; }, 20000);
    return outcome;
}

} // namespace

TEST(UpdateDownload, APackageArrivesWholeUnderItsName)
{
    QByteArray package(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char(i * 31 % 251);
    ScriptedHttpServer server([&](const ReceivedRequest& request, QTcpSocket* socket) {
        if (request.path == "/latest")
            ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(302, {}, {{"Location", "/pkg.deb"}}));
        else
            ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(200, package));
    });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("sub/Orvane-update-19.deb"));
    const Outcome outcome = downloadAndWait(server.url(QStringLiteral("/latest")), target);
    ASSERT_TRUE(outcome.path) << outcome.error.value_or(QString()).toStdString();
    EXPECT_EQ(*outcome.path, target);
    EXPECT_EQ(outcome.lastReceived, package.size());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList{QStringLiteral("Orvane-update-19.deb")});
}

TEST(UpdateDownload, AFailedDownloadLeavesNoFile)
{
    struct Case {
        const char* name;
        std::function<void(QTcpSocket*)> answer;
    };
    const Case cases[] = {
        {"cut off", [](QTcpSocket* socket) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(5000, 'p'));
             socket->flush();
             QTimer::singleShot(50, socket, [socket] { socket->abort(); });
         }},
        {"not found", [](QTcpSocket* socket) { ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(404, "gone")); }},
        {"redirected to a name", [](QTcpSocket* socket) {
             ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(302, {}, {{"Location", "http://localhost/pkg.deb"}}));
         }},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server([&](const ReceivedRequest&, QTcpSocket* socket) { c.answer(socket); });
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("pkg.deb"));
        const Outcome outcome = downloadAndWait(server.url(QStringLiteral("/pkg.deb")), target);
        ASSERT_TRUE(outcome.error) << c.name;
        EXPECT_FALSE(outcome.error->isEmpty()) << c.name;
        EXPECT_FALSE(outcome.path) << c.name;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << c.name;
    }
}
