// The cloud client and the backup in the program's own process against
// orvane-server on loopback: the "401" path after the server ends the
// sign-in, the server stopped in the middle of an upload and of a restore's
// download, a wrong sync password, a backup of the first encryption form
// written here by its specified algorithm, a document that does not read to
// the end, and automatic sync waiting for changes to stop.
#include "core/cloud/client/backup_crypto.h"
#include "core/cloud/client/backup_document.h"
#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/logic/config/settings.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/service_fixture.h"
#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "core/model/record_catalogue.h"
#include "support/cloud_server_peer.h"
#include "support/wait_until.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

using namespace orvane;
using core::SyncResult;

// The account's password, used to register and to sign in. The sync password that encrypts a
// backup is separate and passed to each backup or restore.
const QString accountPassword = QStringLiteral("correct horse 1");

/// A TCP relay in front of the server that, once `cutAfter` bytes went in
/// the watched direction, calls `onCut` (which stops the server) and drops
/// both sides: a server gone in the middle of a transfer.
class CuttingRelay : public QObject {
public:
    // Selects whose bytes count towards the cut. Bytes going the other way are passed on
    // uncounted.
    enum class Direction { ToServer, ToClient };

    // The callback runs in the middle of passing bytes on, while both sockets are still in use, so
    // it must not destroy the relay.
    CuttingRelay(quint16 target, Direction direction, qint64 cutAfter, std::function<void()> onCut)
        : m_target(target), m_direction(direction), m_cutAfter(cutAfter), m_onCut(std::move(onCut))
    {
        // No port is given, so the system picks a free one; port() tells which.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, as more than one may have queued up by the
            // time the signal is handled.
            while (QTcpSocket* client = m_server.nextPendingConnection())
                join(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Tests check this to know that the failure they saw came from the cut, and not from a
    // transfer that ended below the limit.
    bool cut() const { return m_cut; }

private:
    // Pairs a client with its own connection to the server and wires the two together. The byte
    // count is shared by all connections of the relay, not kept for each.
    void join(QTcpSocket* client)
    {
        // After the cut the server is gone: a retry meets a closed door.
        if (m_cut) {
            // The connection that deletes a client on disconnect is not made on this path, so the
            // socket is released here by hand.
            client->abort();
            client->deleteLater();
            return;
        }
        // The upstream socket is the client's child, so deleting the client frees both.
        auto* upstream = new QTcpSocket(client);
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
        // Moves whatever has arrived from one side to the other, or makes the cut when the limit
        // is reached.
        auto pass = [this, client, upstream](QTcpSocket* from, QTcpSocket* to, Direction direction) {
            // Read before the cut is checked, so bytes that come in after it are taken from the
            // socket and dropped.
            const QByteArray bytes = from->readAll();
            if (m_cut)
                return;
            // With a limit of 65536, 60000 bytes passed and 10000 arriving, the sum of 70000
            // reaches the limit: the first 5536 are sent on and then the cut is made. Landing
            // exactly on the limit cuts too.
            if (direction == m_direction && m_passed + bytes.size() >= m_cutAfter) {
                to->write(bytes.left(m_cutAfter - m_passed));
                // write() may just fill a buffer, which abort() throws away, so the last bytes are
                // pushed out before the sockets are closed.
                to->flush();
                // Set before the callback, so whatever the callback sets off already finds the
                // relay cut.
                m_cut = true;
                m_onCut();
                // This emits disconnected, which schedules the client's deletion. The deletion
                // waits for the event loop, so the upstream child is still valid on the next line.
                client->abort();
                upstream->abort();
                return;
            }
            if (direction == m_direction)
                m_passed += bytes.size();
            to->write(bytes);
        };
        // Until the server side is connected nothing is read, and the client's bytes wait in its
        // socket.
        connect(client, &QTcpSocket::readyRead, this,
                [=] { if (upstream->state() == QAbstractSocket::ConnectedState) pass(client, upstream, Direction::ToServer); });
        // Sends on what the client wrote while the connection was being made. Without it a request
        // that arrived early could lie there, as no further readyRead is due for it.
        connect(upstream, &QTcpSocket::connected, this, [=] { pass(client, upstream, Direction::ToServer); });
        connect(upstream, &QTcpSocket::readyRead, this, [=] { pass(upstream, client, Direction::ToClient); });
        // disconnectFromHost() sends pending bytes before it closes, so the end of an answer still
        // reaches the client when the server hangs up first.
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QTcpServer m_server;
    quint16 m_target;
    Direction m_direction;
    qint64 m_cutAfter;
    std::function<void()> m_onCut;
    // Stays below the limit until the cut, so the length taken from the last chunk is above zero.
    qint64 m_passed = 0;
    bool m_cut = false;
};

// Runs the program's own client, sync and services against a real server process. They are shared
// instances, so tests steer them through the environment variable and the settings, not through
// objects of their own.
class CloudSyncTest : public test::ServiceFixture {
protected:
    // The base fixture comes first, as the services use its stores. The server must be running
    // before an account can be registered and before its port is passed on.
    void SetUp() override
    {
        ServiceFixture::SetUp();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ASSERT_TRUE(server.registerAccount(QStringLiteral("alice"), QStringLiteral("alice@example.com"), accountPassword));
        useServer(server.port());
        ASSERT_TRUE(core::ConfigServiceLogic::instance().initialMerge());
        core::CloudClient::instance();
    }
    void TearDown() override
    {
        // The server's log is printed for a failed test alone, and just its last part, to keep
        // passing runs quiet.
        if (HasFailure())
            std::cerr << "orvane-server's log, last lines:\n" << server.log().right(3000).toStdString() << '\n';
        qunsetenv("ORVANE_CLOUD_SERVER");
        ServiceFixture::TearDown();
    }
    // Tests call this again midway to put a relay in between or take it out; the same client then
    // uses the new address.
    static void useServer(quint16 port)
    {
        qputenv("ORVANE_CLOUD_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    }

    // A fatal failure in a helper ends the helper and not the calling test, so the test goes on
    // after a failed sign-in.
    void signIn()
    {
        bool done = false;
        core::CloudClient::instance().login({QStringLiteral("alice"), accountPassword}, nullptr,
                                            [&](const core::CloudAnswer<api::UserRecord>& answer) {
                                                EXPECT_TRUE(answer.ok()) << answer.message.toStdString();
                                                // Set for a refused sign-in as well, so the wait
                                                // ends at once and the failure is reported with the
                                                // server's message.
                                                done = true;
                                            });
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
        ASSERT_TRUE(core::UserServiceLogic::instance().isLogin());
    }

    // Adds hosts h0, h1 and so on, plus one note, so a backup after fill(3) holds 4 records. One
    // test calls it again with ids that exist, and adding them must succeed then too.
    void fill(int hosts)
    {
        for (int i = 0; i < hosts; ++i) {
            core::HostModel h;
            h.id = QStringLiteral("h%1").arg(i);
            h.name = QStringLiteral("主机 %1").arg(i);
            // Keeps the last number between 1 and 250: host 249 gets 250 and host 250 starts again
            // at 1. Hosts may share an address, since their ids tell them apart.
            h.ipAddress = QStringLiteral("127.0.0.%1").arg(1 + i % 250);
            h.groupId = QStringLiteral("default");
            h.username = QStringLiteral("root");
            // Recognisable passwords: one test looks for "pw-1" in the uploaded content to show
            // that it is not stored in plain text.
            h.password = QStringLiteral("pw-%1").arg(i);
            h.encoding = QStringLiteral("utf-8");
            ASSERT_TRUE(core::HostServiceLogic::instance().addHost(h));
        }
        core::NoteModel note;
        note.id = QStringLiteral("n1");
        note.title = QStringLiteral("runbook");
        note.content = QStringLiteral("restart with care");
        ASSERT_TRUE(core::NotesServiceLogic::instance().addNote(note));
    }

    /// The eight catalogues as JSON text, secrets revealed.
    QByteArray catalogues()
    {
        // Serves as a snapshot: tests take it before and after an operation and compare the bytes.
        // Secrets are included, so a changed password shows up as well.
        QByteArray out;
        for (const char* name : {"hosts", "commands", "certificates", "groups", "commandGroups", "notes", "note_groups",
                                 "forwards"}) {
            for (const core::StoreValue& value : box(name)->values())
                out += QByteArray::fromStdString(core::RecordCatalogue::toJson(value, true).dump()) + '\n';
        }
        return out;
    }

    // Turns a call that reports through a callback into one that returns its result. The start
    // function receives the callback, and events are handled until it fires or a minute has
    // passed.
    SyncResult run(const std::function<void(core::CloudSync::Done)>& start)
    {
        std::optional<SyncResult> result;
        start([&](const SyncResult& r) { result = r; });
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 60000));
        // A run that never ends gives Unreachable, which some tests expect, but the failed
        // expectation above still fails the test.
        return result.value_or(SyncResult{SyncResult::Kind::Unreachable, QStringLiteral("no end"), 0});
    }
    SyncResult backup(const QString& password)
    {
        return run([&](auto done) { core::CloudSync::instance().backup(done, password); });
    }
    SyncResult restore(const QString& id, const QString& password)
    {
        return run([&](auto done) { core::CloudSync::instance().restore(id, done, password); });
    }
    // Gives an empty list on failure too, after recording it, so callers can go on without
    // checking for an answer.
    QList<api::Backup> backups()
    {
        std::optional<core::CloudAnswer<QList<api::Backup>>> answer;
        core::CloudClient::instance().listBackups(nullptr, [&](const auto& a) { answer = a; });
        EXPECT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(answer && answer->ok()) << (answer ? answer->message.toStdString() : "");
        return answer && answer->ok() ? *answer->data : QList<api::Backup>();
    }
    /// Uploads `content` as it is (the server stores it unread).
    QString upload(const QString& content)
    {
        // Needs a signed-in user: both the current user and the token are read without a check.
        const QByteArray token = core::UserServiceLogic::instance().state().currentUser.value()->token->toUtf8();
        const QJsonObject body{{QStringLiteral("content"), content},
                               {QStringLiteral("numberContent"), QStringLiteral(R"({"hosts":1})")}};
        // Goes straight to the server and past the sync code, so a test can store documents that
        // the program itself would not write. The record counts sent along are fixed, whatever the
        // content holds.
        server.request("POST", QStringLiteral("/synV2"), QJsonDocument(body).toJson(), token);
        const QList<api::Backup> list = backups();
        return list.isEmpty() ? QString() : list.first().id; // newest first
    }

    test::CloudServerPeer server;
};

/// The first form of `content`, written here from its description: the
/// password's UTF-16 units reversed and joined by "_", SHA-256 of that as
/// UTF-8, bytes 0-15 the AES-128 key and 16-31 the CBC vector, PKCS#7.
QString firstForm(const QString& password, const QByteArray& plain)
{
    // Works on UTF-16 units and not on characters: "ab" becomes "b_a", while a character made of
    // two surrogates is split, its halves swapped and "_" put between them.
    QString shuffled;
    for (qsizetype i = password.size() - 1; i >= 0; --i) {
        shuffled += password[i];
        if (i > 0)
            shuffled += QLatin1Char('_');
    }
    // UTF-8 by hand: a surrogate the reversal left without its partner is U+FFFD.
    QByteArray utf8;
    // For the password that ends in an emoji, the shuffled text begins with a lone low surrogate,
    // "_" and a lone high one. Each half is written as the three bytes of U+FFFD.
    for (qsizetype i = 0; i < shuffled.size(); ++i) {
        const QChar c = shuffled[i];
        if (c.isHighSurrogate() && i + 1 < shuffled.size() && shuffled[i + 1].isLowSurrogate()) {
            utf8 += QString(shuffled.mid(i, 2)).toUtf8();
            // The low half was written together with the high one, so it is skipped.
            ++i;
        } else if (c.isSurrogate()) {
            utf8 += "\xEF\xBF\xBD";
        } else {
            utf8 += QString(c).toUtf8();
        }
    }
    const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Sha256);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // PKCS#7 adds between 1 and 16 bytes, so 16 extra are enough: 33 bytes of text grow to 48, and
    // the buffer has 49.
    QByteArray out(plain.size() + 16, '\0');
    int n = 0;
    int total = 0;
    // One digest supplies both values: its first 16 bytes are the key, the next 16 the vector.
    // Padding is OpenSSL's default and needs no call.
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(digest.constData()),
                       reinterpret_cast<const unsigned char*>(digest.constData()) + 16);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    // The update writes whole blocks and the final call adds the padded rest behind them. For 33
    // bytes that is 32 and then 16.
    total = n;
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &n);
    EVP_CIPHER_CTX_free(ctx);
    // Cuts off the unused end of the buffer, which would otherwise be encoded as part of the
    // ciphertext.
    out.truncate(total + n);
    return QString::fromLatin1(out.toBase64());
}

} // namespace

TEST_F(CloudSyncTest, ARestoreReadsTheWholeBackupAndAWrongPasswordChangesNothing)
{
    signIn();
    fill(3);
    const SyncResult sent = backup(QStringLiteral("s3cret"));
    ASSERT_TRUE(sent.ok()) << sent.message.toStdString();
    // Three hosts and the note.
    EXPECT_EQ(sent.records, 4);
    const QList<api::Backup> list = backups();
    ASSERT_EQ(list.size(), 1);
    std::optional<core::CloudAnswer<api::Backup>> one;
    // Fetches the stored backup itself, to look at the content as the server holds it.
    core::CloudClient::instance().fetchBackup(list[0].id, nullptr, [&](const auto& a) { one = a; });
    ASSERT_TRUE(test::waitUntil([&] { return one.has_value(); }));
    ASSERT_TRUE(one->ok());
    EXPECT_TRUE(core::BackupCrypto::isVersion2(one->data->content.value_or(QString()))) << "new uploads are version 2";
    EXPECT_FALSE(one->data->content->contains(QStringLiteral("pw-1")));
    const QByteArray before = catalogues();

    // The same backup with another password, so the password is the one thing that can make this
    // restore fail.
    const SyncResult wrong = restore(list[0].id, QStringLiteral("not it"));
    EXPECT_EQ(wrong.kind, SyncResult::Kind::WrongPassword);
    EXPECT_EQ(catalogues(), before);

    // Edited here after the backup: the restore puts the backup's text back
    // and counts one more edit on it; what the backup lacks stays.
    core::HostModel edited = *core::HostServiceLogic::instance().getHostById(QStringLiteral("h1"));
    edited.name = QStringLiteral("renamed");
    ASSERT_TRUE(core::HostServiceLogic::instance().updateHost(edited));
    // Read after the local edit, so the one step added below belongs to the restore alone.
    const qint64 versionBefore = core::HostServiceLogic::instance().getHostById(QStringLiteral("h1"))->version;
    // A copy under an id the backup does not have, to show that a restore merges and does not
    // delete what it lacks.
    core::HostModel extra = edited;
    extra.id = QStringLiteral("local-only");
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(extra));

    const SyncResult restored = restore(list[0].id, QStringLiteral("s3cret"));
    ASSERT_TRUE(restored.ok()) << restored.message.toStdString();
    const auto h1 = core::HostServiceLogic::instance().getHostById(QStringLiteral("h1"));
    EXPECT_EQ(h1->name, QStringLiteral("主机 1")) << "the list on screen follows the store";
    EXPECT_EQ(h1->password, QStringLiteral("pw-1"));
    EXPECT_EQ(h1->version, versionBefore + 1);
    EXPECT_TRUE(core::HostServiceLogic::instance().getHostById(QStringLiteral("local-only")));
}

TEST_F(CloudSyncTest, ABackupOfTheFirstFormStillRestores)
{
    signIn();
    // There is no "forwards" list in this document, and the restore must accept that. The next
    // test shows that missing notes are refused.
    const QByteArray document = R"({"hosts":[{"id":"old1","ipAddress":"127.0.0.7","port":22,"groupId":"default",)"
                                R"("username":"ops","password":"pw","name":"旧主机","connectionType":0,"encoding":"utf-8",)"
                                R"("syncStatus":0,"version":3}],"commands":[],"certificates":[],"groups":[],)"
                                R"("commandGroups":[],"notes":[],"noteGroups":[]})";
    // Letters beyond ASCII and an emoji at the end, so the key depends on the unit-wise reversal
    // and on how split surrogates are encoded.
    const QString password = QStringLiteral("pässwörd😀");
    const QString id = upload(firstForm(password, document));
    ASSERT_FALSE(id.isEmpty());
    const SyncResult restored = restore(id, password);
    ASSERT_TRUE(restored.ok()) << restored.message.toStdString();
    const auto host = core::HostServiceLogic::instance().getHostById(QStringLiteral("old1"));
    ASSERT_TRUE(host);
    EXPECT_EQ(host->name, QStringLiteral("旧主机"));
    // The store has no host with this id yet, so there is no local edit to count on top.
    EXPECT_EQ(host->version, 3) << "a new record keeps the backup's version";
    EXPECT_EQ(host->password, QStringLiteral("pw"));
}

TEST_F(CloudSyncTest, ABackupThatDoesNotReadToTheEndChangesNothing)
{
    signIn();
    fill(1);
    const QByteArray before = catalogues();
    const QString password = QStringLiteral("pw");
    struct Case {
        const char* what;
        QByteArray document;
    };
    // The first two documents begin with a host that reads well, so a restore that merged while
    // still reading would leave x1 behind. In the second, the note's id is a number.
    const Case cases[] = {
        {"no notes", R"({"hosts":[{"id":"x1","ipAddress":"127.0.0.4","groupId":"default","username":"u","name":"n","encoding":"utf-8"}],)"
                     R"("commands":[],"certificates":[],"groups":[],"commandGroups":[],"noteGroups":[]})"},
        {"a note that does not read", R"({"hosts":[{"id":"x1","ipAddress":"127.0.0.4","groupId":"default","username":"u","name":"n","encoding":"utf-8"}],)"
                                      R"("commands":[],"certificates":[],"groups":[],"commandGroups":[],"notes":[{"id":5}],"noteGroups":[]})"},
        {"not JSON", "{\"hosts\":["},
        {"a list", "[]"},
    };
    for (const Case& c : cases) {
        QString error;
        // Encrypted properly with the password used for the restore, so decryption succeeds and
        // the fault lies in the document: BadBackup, not WrongPassword.
        const QString id = upload(*core::BackupCrypto::encrypt(password, c.document, &error));
        const SyncResult result = restore(id, password);
        EXPECT_EQ(result.kind, SyncResult::Kind::BadBackup) << c.what << ": " << result.message.toStdString();
        EXPECT_EQ(catalogues(), before) << c.what << ": the hosts before the bad record are not merged either";
    }
}

TEST_F(CloudSyncTest, TheServerStoppedMidUploadCountsNothingAsDone)
{
    signIn();
    fill(400); // a document of well over 64 KiB
    // The sign-in went to the server directly, so its bytes do not count towards the limit. The
    // cut thus falls inside the upload, which is larger than 64 KiB.
    CuttingRelay relay(server.port(), CuttingRelay::Direction::ToServer, 64 * 1024, [this] { server.kill(); });
    useServer(relay.port());
    const SyncResult result = backup(QStringLiteral("pw"));
    EXPECT_TRUE(relay.cut());
    EXPECT_EQ(result.kind, SyncResult::Kind::Unreachable) << result.message.toStdString();

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The address still points at the relay, which turns every connection away after its cut. The
    // sign-in from before is used again.
    useServer(server.port());
    EXPECT_TRUE(backups().isEmpty()) << "nothing was stored on the server either";
}

TEST_F(CloudSyncTest, TheServerStoppedMidDownloadAppliesNothing)
{
    signIn();
    fill(400);
    ASSERT_TRUE(backup(QStringLiteral("pw")).ok());
    const QString id = backups().value(0).id;
    // Another machine's store: what is here must stay as it is.
    const QList<core::HostModel> stored = core::HostServiceLogic::instance().state().hosts.items();
    for (const core::HostModel& h : stored)
        ASSERT_TRUE(core::HostServiceLogic::instance().deleteHost(h.id));
    // Two hosts against the 400 in the backup, so even a partly applied restore would show in the
    // comparison.
    fill(2);
    const QByteArray before = catalogues();

    // Counts the server's answers, so the request passes whole and the backup's content breaks off
    // on its way back.
    CuttingRelay relay(server.port(), CuttingRelay::Direction::ToClient, 32 * 1024, [this] { server.kill(); });
    useServer(relay.port());
    const SyncResult result = restore(id, QStringLiteral("pw"));
    EXPECT_TRUE(relay.cut());
    EXPECT_EQ(result.kind, SyncResult::Kind::Unreachable) << result.message.toStdString();
    EXPECT_EQ(catalogues(), before);
    // The flag must be cleared after a failed restore as well as after a finished one.
    EXPECT_FALSE(core::CloudSync::instance().restoring());
}

TEST_F(CloudSyncTest, WhenTheServerEndsTheSignInTheNextRequestSignsOutEverywhereInTheProgram)
{
    signIn();
    // Stored so that the sign-out has a sync password to remove; it is read back as empty below.
    ASSERT_TRUE(core::Settings::set(core::Settings::synPwd, QStringLiteral("kept until sign-out")));
    QSignalSpy notSignedIn(&core::CloudClient::instance().http(), &core::HttpService::notSignedIn);
    // Done on the server's side, so the program still takes itself for signed in until its next
    // request is refused.
    ASSERT_TRUE(server.admin({QStringLiteral("user"), QStringLiteral("disable"), QStringLiteral("--name"), QStringLiteral("alice")}));

    // A background request (the account refresh) meets the "401".
    core::UserServiceLogic::instance().fetchUser();
    ASSERT_TRUE(test::waitUntil([&] { return notSignedIn.count() == 1; }));
    EXPECT_FALSE(core::UserServiceLogic::instance().isLogin());
    // The stored user must go too, not just the one in memory.
    EXPECT_EQ(box("user")->length(), 0);
    EXPECT_EQ(core::Settings::get(core::Settings::synPwd), QString());

    // Signed out, sync refuses before any request.
    const QByteArray log = server.log();
    EXPECT_EQ(run([](auto done) { core::CloudSync::instance().backup(done); }).kind, SyncResult::Kind::NotSignedIn);
    // An unchanged log shows that no request reached the server.
    EXPECT_EQ(server.log(), log);
}

TEST_F(CloudSyncTest, AutomaticSyncOnChangeUploadsOnceChangesHaveStopped)
{
    signIn();
    // Automatic sync has nobody to ask for a password, so it is stored before the mode is switched
    // on.
    ASSERT_TRUE(core::Settings::set(core::Settings::synPwd, QStringLiteral("auto pw")));
    ASSERT_TRUE(core::Settings::set(core::Settings::syncTime, core::SyncTime::OnChange));
    QSignalSpy finished(&core::CloudSync::instance(), &core::CloudSync::autoSyncFinished);
    QElapsedTimer clock;
    clock.start();
    // Changes fall at about 0, 1000 and 2000 ms, and each one starts the quiet period afresh.
    for (int i = 0; i < 3; ++i) {
        fill(1 + i);
        QTest::qWait(1000);
    }
    EXPECT_TRUE(finished.isEmpty()) << "changes a second apart keep it waiting";
    ASSERT_TRUE(test::waitUntil([&] { return finished.count() == 1; }, 30000));
    // The last change comes after two waits of a second, so the upload cannot end before 2000 ms
    // plus the whole quiet period.
    EXPECT_GE(clock.elapsed(), 2000 + core::CloudSync::quietMs);
    EXPECT_TRUE(finished.at(0).at(0).value<SyncResult>().ok());
    // Leaves time for a second run to show itself; three rounds of changes must give one upload.
    QTest::qWait(500);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(CloudSyncTest, TheTypedCallsReadWhatTheServerPublishesAndTheMarketRoundTrip)
{
    // The admin commands publish one item of each kind, which the typed calls then read without a
    // sign-in.
    ASSERT_TRUE(server.admin({"notice", "add", "--title", "维护通知", "--content", "今晚升级", "--url", "https://example.org/n"}));
    ASSERT_TRUE(server.admin({"version", "add", "--num", "42", "--url", "https://example.org/orvane-42.deb", "--note", "新版本"}));
    ASSERT_TRUE(server.admin({"class", "add", "--name", "运维", "--sort", "1"}));
    ASSERT_TRUE(server.admin({"group", "add", "--name", "一群", "--url", "https://example.org/g.png"}));
    ASSERT_TRUE(server.admin({"partner", "add", "--name", "伙伴", "--svg-black", "https://example.org/b.svg", "--svg-white",
                              "https://example.org/w.svg", "--url", "https://example.org"}));
    core::CloudClient& cloud = core::CloudClient::instance();
    // Takes the optional by reference, since the callback fills it during the wait. It fits every
    // answer type used below.
    auto wait = [](auto& answer) { EXPECT_TRUE(test::waitUntil([&] { return answer.has_value(); })); };

    // Five requests are under way together, each with its own optional, so the order in which they
    // finish does not matter.
    std::optional<core::CloudAnswer<api::Notice>> notice;
    cloud.newestNotice(nullptr, [&](const auto& a) { notice = a; });
    std::optional<core::CloudAnswer<api::VersionInfo>> version;
    cloud.newestVersion(nullptr, [&](const auto& a) { version = a; });
    std::optional<core::CloudAnswer<QList<api::GroupQrcode>>> groups;
    cloud.communityGroups(nullptr, [&](const auto& a) { groups = a; });
    std::optional<core::CloudAnswer<QList<api::Friend>>> partners;
    cloud.partners(nullptr, [&](const auto& a) { partners = a; });
    std::optional<core::CloudAnswer<QList<api::MarketClass>>> classes;
    cloud.marketClasses(nullptr, [&](const auto& a) { classes = a; });
    wait(notice);
    wait(version);
    wait(groups);
    wait(partners);
    wait(classes);
    ASSERT_TRUE(notice->ok() && version->ok() && groups->ok() && partners->ok() && classes->ok());
    EXPECT_EQ(notice->data->title, QStringLiteral("维护通知"));
    EXPECT_EQ(version->data->versNum, 42);
    // value(0) gives an empty record when the list is empty, so the check fails with a message and
    // does not read past the end.
    EXPECT_EQ(groups->data->value(0).name, QStringLiteral("一群"));
    EXPECT_EQ(partners->data->value(0).svgWhite, QStringLiteral("https://example.org/w.svg"));
    ASSERT_EQ(classes->data->size(), 1);

    // Sharing needs a sign-in; the entry then lists as the caller's own.
    std::optional<core::CloudAnswer<core::NoData>> shared;
    // Needs the class id the server gave out, which is why the list of classes was asserted to
    // have one entry.
    api::ShareRequest share{QStringLiteral("磁盘"), QStringLiteral("df -h"), 1, classes->data->first().id, QStringLiteral("snippet-1")};
    cloud.shareCommand(share, nullptr, [&](const auto& a) { shared = a; });
    wait(shared);
    EXPECT_EQ(shared->outcome, core::CloudOutcome::NotSignedIn);
    signIn();
    // Without the reset the wait would end at once on the refusal from the first try.
    shared.reset();
    cloud.shareCommand(share, nullptr, [&](const auto& a) { shared = a; });
    wait(shared);
    ASSERT_TRUE(shared->ok()) << shared->message.toStdString();
    std::optional<core::CloudAnswer<api::MarketPage>> page;
    cloud.marketPage(api::MarketPageQuery{}, nullptr, [&](const auto& a) { page = a; });
    wait(page);
    ASSERT_TRUE(page->ok()) << page->message.toStdString();
    ASSERT_EQ(page->data->records.size(), 1);
    // A copy, because the page it comes from is reset further down while the entry is still
    // needed.
    const api::MarketEntry entry = page->data->records.first();
    EXPECT_EQ(entry.content, QStringLiteral("df -h"));
    EXPECT_TRUE(entry.myself);

    std::optional<core::CloudAnswer<core::NoData>> used;
    // Three ids are in play: the market entry's own id for using it, the local copy's id for
    // ending that use, and the shared command's sync id for removing it.
    cloud.useCommand({entry.id, QStringLiteral("local-copy")}, nullptr, [&](const auto& a) { used = a; });
    wait(used);
    EXPECT_TRUE(used->ok()) << used->message.toStdString();
    std::optional<core::CloudAnswer<core::NoData>> unUsed;
    cloud.unUseCommand(QStringLiteral("local-copy"), nullptr, [&](const auto& a) { unUsed = a; });
    wait(unUsed);
    EXPECT_TRUE(unUsed->ok()) << unUsed->message.toStdString();
    std::optional<core::CloudAnswer<core::NoData>> removed;
    cloud.removeCommand(entry.syncCommandId, nullptr, [&](const auto& a) { removed = a; });
    wait(removed);
    EXPECT_TRUE(removed->ok()) << removed->message.toStdString();
    // Emptied so that the wait below is for the new page, which must no longer list the removed
    // entry.
    page.reset();
    cloud.marketPage(api::MarketPageQuery{}, nullptr, [&](const auto& a) { page = a; });
    wait(page);
    EXPECT_TRUE(page->ok() && page->data->records.isEmpty());
}
