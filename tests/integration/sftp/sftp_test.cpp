// SFTP against a real sshd: transfers, the file operations, non-UTF-8 names.
#include "integration/ssh/ssh_test_support.h"

#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_transfer.h"
#include "platform/ssh/shell_quote.h"
#include "support/delayed_link.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// Moves files and runs file operations through an SFTP session on a real server, and checks the
// results by size, hash, listing and error code. The fixture connects, opens the session and
// creates a folder with a unique name; the tests work under that folder and TearDown removes it.
// The client answers through callbacks, so wait(), runTransfer() and list() turn an operation into
// a call that returns its outcome, with a time limit. The last two tests set up their own server
// and client, because they need a different server setup or a slow link.
void writeRandomFile(const QString& path, qint64 size, quint32 seed)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A fixed seed gives the same bytes on every run, so a failure can be repeated with the same
    // content.
    QRandomGenerator generator(seed);
    // Left uninitialised because fillRange overwrites the whole block, 262144 words of four bytes,
    // before any of it is written out.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // The last pass writes only what is left: 3000007 bytes become two full blocks and one of
    // 902855. After that `left` is negative, which ends the loop.
    for (qint64 left = size; left > 0; left -= block.size()) {
        generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    }
}

// Feeds the file to the hash as a device instead of loading it whole. The result is empty when the
// file cannot be opened or read.
QByteArray sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// A connected client with a ready SFTP session, and a scratch folder in the
// test user's home that goes away afterwards.
class SftpTest : public ::testing::Test {
protected:
    // Each step needs the one before it, and a failed ASSERT skips the rest and the test body,
    // though TearDown still runs. m_remote is set only once the session is ready, which is what
    // TearDown relies on to know whether there is anything to remove.
    void SetUp() override
    {
        ORVANE_START_PEER(m_peer);
        ASSERT_TRUE(connectAndWait(m_client, passwordOptions(m_peer, m_local.filePath("known_hosts"))));
        m_sftp = m_client.openSftp();
        // Waits for the session to leave Opening rather than to reach Ready, so a failed start is
        // reported at once with its error text.
        ASSERT_TRUE(waitUntil([&] { return m_sftp->state() != SftpClient::State::Opening; }));
        ASSERT_EQ(m_sftp->state(), SftpClient::State::Ready) << m_sftp->errorString().toStdString();
        m_remote = SshTestUser::get().home.toUtf8() + "/orvane-sftp-"
                   + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        ASSERT_TRUE(wait([&](auto done) { m_sftp->mkdir(m_remote, nullptr, done); }).ok());
    }

    void TearDown() override
    {
        // Done with a shell command because the SFTP rmdir refuses a folder that still has
        // content. The check keeps the command from running when SetUp stopped early.
        if (!m_remote.isEmpty())
            execAndWait(m_client, "rm -rf " + ShellQuote::quote(m_remote));
    }

    // Runs an operation that ends with an SftpError and waits for it.
    template <typename Start>
    SftpError wait(Start start)
    {
        // `start` receives the callback below and passes it to the operation as its completion
        // handler. The optional tells "no answer yet" from an answer, so a timeout comes back as
        // an ordinary Failure that ok() rejects.
        std::optional<SftpError> result;
        start([&](const SftpError& error) { result = error; });
        if (!waitUntil([&] { return result.has_value(); }))
            return {sftp::Failure, QStringLiteral("timed out")};
        return *result;
    }

    SftpError runTransfer(SftpTransfer* transfer, QList<qint64>* progress = nullptr)
    {
        // The transfer has already been started by the caller, so the list collects the reports
        // made from here on. The transfer is also the context object, which ends the connection
        // when it is destroyed.
        QObject::connect(transfer, &SftpTransfer::progress, transfer, [progress](qint64 done, qint64) {
            if (progress)
                progress->append(done);
        });
        if (!waitUntil([&] { return transfer->isFinished(); }, 120000))
            return {sftp::Failure, QStringLiteral("timed out")};
        return transfer->error();
    }

    QList<SftpEntry> list(const QByteArray& path, SftpError* error = nullptr)
    {
        QList<SftpEntry> entries;
        // Two callbacks are nested: the inner one stores the entries and only then calls done, so
        // the list is filled by the time wait() returns.
        const SftpError e = wait([&](auto done) {
            m_sftp->list(path, nullptr, [&entries, done](const SftpError& err, const QList<SftpEntry>& list) {
                entries = list;
                done(err);
            });
        });
        if (error)
            *error = e;
        return entries;
    }

    // Members are destroyed in reverse order, so the client goes before the local folder that
    // holds its known_hosts and before the server it talks to.
    SshPeer m_peer;
    QTemporaryDir m_local;
    SshClient m_client;
    // Obtained from m_client and not deleted here.
    SftpClient* m_sftp = nullptr;
    // Kept as bytes, since file names on the host need not be valid UTF-8.
    QByteArray m_remote;
};

} // namespace

TEST_F(SftpTest, AHundredMegabyteFileRoundTripsUnchanged)
{
    const QString source = m_local.filePath("source.bin");
    const QString back = m_local.filePath("back.bin");
    const qint64 size = 100 * 1000 * 1000 + 12345;  // not a multiple of any request size
    writeRandomFile(source, size, 7);
    const QByteArray remote = m_remote + "/big.bin";

    QList<qint64> upProgress;
    const SftpError up = runTransfer(m_sftp->upload(source, remote), &upProgress);
    ASSERT_TRUE(up.ok()) << up.text().toStdString();
    // last() needs a non-empty list, so this has to stop the test rather than only record a
    // failure.
    ASSERT_FALSE(upProgress.isEmpty());
    EXPECT_EQ(upProgress.last(), size);
    // Progress may repeat a value but must not go backwards, even if parts of the file are
    // confirmed out of order.
    EXPECT_TRUE(std::is_sorted(upProgress.begin(), upProgress.end()));

    QList<qint64> downProgress;
    SftpTransfer* download = m_sftp->download(remote, back);
    const SftpError down = runTransfer(download, &downProgress);
    ASSERT_TRUE(down.ok()) << down.text().toStdString();
    // The caller passed only the two paths, so the transfer had to find out this size by itself.
    EXPECT_EQ(download->total(), size);
    EXPECT_EQ(downProgress.last(), size);
    // Checked apart from the hash so that a short file can be told from one with wrong bytes.
    EXPECT_EQ(QFileInfo(back).size(), size);
    EXPECT_EQ(sha256(back), sha256(source));
}

TEST_F(SftpTest, InterruptedTransfersResumeFromAnOffset)
{
    const QString source = m_local.filePath("source.bin");
    const qint64 size = 3 * 1000 * 1000 + 7;
    const qint64 half = 1234567;
    writeRandomFile(source, size, 11);
    const QByteArray remote = m_remote + "/part.bin";

    // An upload that stopped after `half` bytes (the host keeps a prefix)…
    QFile::copy(source, m_local.filePath("prefix.bin"));
    // Resizing by name cuts the copy to its first 1234567 bytes without opening it first.
    QFile(m_local.filePath("prefix.bin")).resize(half);
    ASSERT_TRUE(runTransfer(m_sftp->upload(m_local.filePath("prefix.bin"), remote)).ok());
    // …goes on from there without truncating what is on the host.
    QList<qint64> progress;
    ASSERT_TRUE(runTransfer(m_sftp->upload(source, remote, half, false), &progress).ok());
    // Progress counts from the start of the file, not from the point of resumption, so the first
    // report is already at 1234567 or more.
    EXPECT_GE(progress.first(), half);

    // A download that has the first `half` bytes locally continues likewise.
    const QString back = m_local.filePath("back.bin");
    // The same prefix now stands in for a download that was broken off at `half`.
    QFile::copy(m_local.filePath("prefix.bin"), back);
    ASSERT_TRUE(runTransfer(m_sftp->download(remote, back, half)).ok());
    // The hash covers the local prefix and the bytes added after it, so a gap or an overlap at the
    // offset would show.
    EXPECT_EQ(sha256(back), sha256(source));
}

TEST_F(SftpTest, FileOperationsWorkAndReportTheServersErrors)
{
    const QByteArray folder = m_remote + "/folder";
    ASSERT_TRUE(wait([&](auto done) { m_sftp->mkdir(folder, nullptr, done); }).ok());
    // SFTP version 3, which OpenSSH speaks, has no code for "already exists", so the second mkdir
    // reports the general Failure.
    EXPECT_EQ(wait([&](auto done) { m_sftp->mkdir(folder, nullptr, done); }).code, quint32(sftp::Failure));

    // Writes at offsets, many in flight and out of order; then reads likewise.
    QByteArray handle;
    ASSERT_TRUE(wait([&](auto done) {
        m_sftp->open(folder + "/file.txt", sftp::OpenRead | sftp::OpenWrite | sftp::OpenCreate | sftp::OpenTruncate, nullptr,
                     [&handle, done](const SftpError& e, const QByteArray& h) {
                         handle = h;
                         done(e);
                     });
    }).ok());
    // The pieces are 6, 5 and 5 bytes long and belong at offsets 0, 6 and 11, which makes a file
    // of 16 bytes.
    const QByteArray pieces[] = {"alpha-", "beta-", "gamma"};
    int written = 0;
    // The last piece is sent first. Only successful writes are counted, so one failure keeps the
    // count below 3 and the wait runs out.
    m_sftp->write(handle, 11, pieces[2], nullptr, [&](const SftpError& e) { written += e.ok(); });
    m_sftp->write(handle, 0, pieces[0], nullptr, [&](const SftpError& e) { written += e.ok(); });
    m_sftp->write(handle, 6, pieces[1], nullptr, [&](const SftpError& e) { written += e.ok(); });
    ASSERT_TRUE(waitUntil([&] { return written == 3; }));
    QByteArray tail;
    QByteArray head;
    SftpError eof;
    // Asks for 100 bytes where 10 remain, so a short read must deliver what there is instead of
    // failing.
    m_sftp->read(handle, 6, 100, nullptr, [&](const SftpError&, const QByteArray& data) { tail = data; });
    m_sftp->read(handle, 0, 6, nullptr, [&](const SftpError&, const QByteArray& data) { head = data; });
    // Offset 16 is exactly the end of the file, so this read has nothing to return and must report
    // the end of file.
    m_sftp->read(handle, 16, 10, nullptr, [&](const SftpError& e, const QByteArray&) { eof = e; });
    ASSERT_TRUE(waitUntil([&] { return !tail.isEmpty() && !head.isEmpty() && eof.code != sftp::Ok; }))
        << head.toStdString() << "|" << tail.toStdString() << "|" << eof.code;
    EXPECT_EQ(head + tail, "alpha-beta-gamma");
    EXPECT_TRUE(eof.isEof());
    ASSERT_TRUE(wait([&](auto done) { m_sftp->closeFile(handle, nullptr, done); }).ok());

    // Listing with attributes.
    SftpError listed;
    const QList<SftpEntry> entries = list(m_remote, &listed);
    ASSERT_TRUE(listed.ok());
    const auto folderEntry = std::find_if(entries.begin(), entries.end(), [](const SftpEntry& e) { return e.name == "folder"; });
    // Stops here if the folder is not listed, because the iterator is dereferenced next.
    ASSERT_NE(folderEntry, entries.end());
    EXPECT_TRUE(folderEntry->attributes.isDirectory());
    EXPECT_TRUE(folderEntry->attributes.hasModificationTime());
    SftpAttributes attributes;
    ASSERT_TRUE(wait([&](auto done) {
        m_sftp->stat(folder + "/file.txt", nullptr, [&attributes, done](const SftpError& e, const SftpAttributes& a) {
            attributes = a;
            done(e);
        });
    }).ok());
    EXPECT_EQ(attributes.size, 16u);
    EXPECT_TRUE(attributes.isRegularFile());

    // A folder with a file in it cannot go; renamed and removed, it can.
    EXPECT_FALSE(wait([&](auto done) { m_sftp->rmdir(folder, nullptr, done); }).ok());
    // The new path lies in the parent folder, so the rename also empties `folder` and lets the
    // rmdir below succeed.
    ASSERT_TRUE(wait([&](auto done) { m_sftp->rename(folder + "/file.txt", m_remote + "/moved.txt", nullptr, done); }).ok());
    ASSERT_TRUE(wait([&](auto done) { m_sftp->rmdir(folder, nullptr, done); }).ok());
    ASSERT_TRUE(wait([&](auto done) { m_sftp->remove(m_remote + "/moved.txt", nullptr, done); }).ok());
    const SftpError missing = wait([&](auto done) {
        m_sftp->stat(m_remote + "/moved.txt", nullptr, [done](const SftpError& e, const SftpAttributes&) { done(e); });
    });
    EXPECT_EQ(missing.code, quint32(sftp::NoSuchFile));
    SftpError noFolder;
    list(m_remote + "/nowhere", &noFolder);
    EXPECT_EQ(noFolder.code, quint32(sftp::NoSuchFile));
}

TEST_F(SftpTest, NamesInALegacyEncodingKeepTheirBytes)
{
    // "你好.txt" in GBK: not valid UTF-8.
    const QByteArray name = "\xc4\xe3\xba\xc3.txt";
    // Joined as bytes, with no conversion through QString that could replace the invalid
    // sequences.
    const QByteArray path = m_remote + "/" + name;
    QByteArray handle;
    ASSERT_TRUE(wait([&](auto done) {
        m_sftp->open(path, sftp::OpenWrite | sftp::OpenCreate, nullptr, [&handle, done](const SftpError& e, const QByteArray& h) {
            handle = h;
            done(e);
        });
    }).ok());
    ASSERT_TRUE(wait([&](auto done) { m_sftp->write(handle, 0, "gbk", nullptr, done); }).ok());
    ASSERT_TRUE(wait([&](auto done) { m_sftp->closeFile(handle, nullptr, done); }).ok());

    const QList<SftpEntry> entries = list(m_remote);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const SftpEntry& e) { return e.name == name; }));
    // The host sees the same bytes in its file system.
    EXPECT_EQ(execAndWait(m_client, "ls " + ShellQuote::quote(m_remote)).output, name + "\n");
    // And a download of it to a local UTF-8 name works.
    const QString local = m_local.filePath(QStringLiteral("你好.txt"));
    ASSERT_TRUE(runTransfer(m_sftp->download(path, local)).ok());
    EXPECT_EQ(readFile(local), "gbk");
}

TEST_F(SftpTest, ACancelledTransferStopsAndSaysSo)
{
    const QString source = m_local.filePath("source.bin");
    writeRandomFile(source, 50 * 1000 * 1000, 3);
    SftpTransfer* transfer = m_sftp->upload(source, m_remote + "/cancelled.bin");
    // Cancelled before the event loop runs again, and the file is 50 MB, so the upload should
    // still be far from its end. runTransfer() then waits for the transfer to finish as cancelled.
    transfer->cancel();
    const SftpError error = runTransfer(transfer);
    EXPECT_EQ(error.code, SftpError::Cancelled);
    EXPECT_LT(transfer->transferred(), 50 * 1000 * 1000);
    // The session is still usable.
    EXPECT_TRUE(wait([&](auto done) { m_sftp->mkdir(m_remote + "/after", nullptr, done); }).ok());
}

TEST_F(SftpTest, MissingLocalOrRemoteFilesFailTheTransferClearly)
{
    const SftpError noLocal = runTransfer(m_sftp->upload(m_local.filePath("absent.bin"), m_remote + "/x"));
    // A local failure has its own code, apart from the codes the server sends, and the text names
    // the file.
    EXPECT_EQ(noLocal.code, SftpError::LocalFile);
    EXPECT_TRUE(noLocal.text().contains(QLatin1String("absent.bin")));
    const SftpError noRemote = runTransfer(m_sftp->download(m_remote + "/absent.bin", m_local.filePath("x")));
    EXPECT_EQ(noRemote.code, quint32(sftp::NoSuchFile));
    // A download whose remote file is missing must not leave an empty local file behind.
    EXPECT_FALSE(QFile::exists(m_local.filePath("x")));
}

TEST(Sftp, AServerWithoutSftpFailsPromptlyAndTheConnectionGoesOn)
{
    SshPeer peer;
    // The extra sshd setting declares a subsystem under another name, so a request for sftp has
    // nothing to start.
    ORVANE_START_PEER(peer, {QStringLiteral("Subsystem none /bin/false")});
    QTemporaryDir dir;
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts"))));
    QElapsedTimer timer;
    timer.start();
    SftpClient* sftp = client.openSftp();
    // A call made before the outcome is known fails with it.
    std::optional<SftpError> early;
    // No events have been handled since openSftp(), so the outcome of the session is still open at
    // this point.
    sftp->stat(".", nullptr, [&](const SftpError& e, const SftpAttributes&) { early = e; });
    QString error;
    QObject::connect(sftp, &SftpClient::failed, sftp, [&](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }, 10000));
    EXPECT_TRUE(error.contains(QLatin1String("sftp"))) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return early.has_value(); }));
    EXPECT_FALSE(early->ok());
    // Only the SFTP channel has failed; the same connection must still run commands.
    EXPECT_EQ(execAndWait(client, "echo alive").output, "alive\n");
}

// A far-away server: the pipeline and the channel window grow past what
// libssh keeps by itself (the part of the engine that never runs on plain
// loopback), and every byte still arrives in place, both ways.
TEST(SftpLongLink, FilesCrossALinkWithARoundTripOfFortyMillisecondsUnchanged)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    DelayedLink relay;
    ASSERT_TRUE(relay.start(quint16(peer.port()), 40)) << relay.error().toStdString();
    const int port = relay.port();

    QTemporaryDir local;
    SshConnectOptions options = passwordOptions(peer, local.filePath("known_hosts"));
    // Only the port changes: the client logs in to the same server with the same credentials, but
    // through the relay.
    options.target.port = quint16(port);
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, options));
    SftpClient* sftp = client.openSftp();
    ASSERT_TRUE(waitUntil([&] { return sftp->state() != SftpClient::State::Opening; }));
    ASSERT_EQ(sftp->state(), SftpClient::State::Ready) << sftp->errorString().toStdString();

    const QString source = local.filePath("source.bin");
    const QString back = local.filePath("back.bin");
    const qint64 size = 48 * 1000 * 1000 + 999;
    writeRandomFile(source, size, 11);
    const QByteArray remote = SshTestUser::get().home.toUtf8() + "/orvane-long-link-"
                              + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + ".bin";
    // The lambda returns a value, and gtest's ASSERT macros work only in functions returning void,
    // so the timeout is checked with EXPECT.
    const auto run = [](SftpTransfer* transfer) {
        EXPECT_TRUE(waitUntil([&] { return transfer->isFinished(); }, 120000));
        return transfer->error();
    };
    const SftpError up = run(sftp->upload(source, remote));
    ASSERT_TRUE(up.ok()) << up.text().toStdString();
    const SftpError down = run(sftp->download(remote, back));
    // Runs before the download is checked, because a failed ASSERT would leave the test with the
    // file still in the user's home.
    execAndWait(client, "rm -f " + ShellQuote::quote(remote));
    ASSERT_TRUE(down.ok()) << down.text().toStdString();
    EXPECT_EQ(QFileInfo(back).size(), size);
    EXPECT_EQ(sha256(back), sha256(source));
}
