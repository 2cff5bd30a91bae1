// Transfers of the file browser against a real sshd: temporary names, the
// atomic replace, resume after the connection is killed, folders through tar,
// hostile names, a full local disk.
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_link.h"
#include "core/session/sftp/transfer_task.h"
#include "core/session/sftp/transfer_tasks.h"
#include "platform/sftp/sftp_client.h"
#include "support/connected_session.h"
#include "support/delayed_link.h"
#include "support/file_size_limit.h"
#include "support/wait_until.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::core;
using namespace orvane::test;

namespace {

// The bytes depend only on the seed and size, so a failing run can rebuild the same source. An
// ASSERT in a void helper leaves just the helper; the calling test goes on and fails at a later
// check.
void writeRandomFile(const QString& path, qint64 size, quint32 seed)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    QRandomGenerator generator(seed);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // The last pass takes what is left: for 3 MiB + 17 the fourth pass writes 17 bytes, then
    // `left` turns negative and the loop ends. A size of 0 still creates the file, with nothing in
    // it.
    for (qint64 left = size; left > 0; left -= block.size()) {
        // The count is in 32-bit words, not bytes: 1048576 / 4 = 262144 words fill the block
        // exactly.
        generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    }
}

// WriteOnly truncates, so an existing file is replaced whole, and an empty `text` gives an empty
// file.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

QByteArray sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be opened or read gives "missing", which no hex digest can equal, so a
    // comparison with a real file's digest fails instead of stopping the test here.
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray("missing");
}

QByteArray readLink(const QString& path)
{
    char target[4096];
    // readlink() adds no terminating zero, so the result is cut by the returned length. The target
    // is read as stored, without resolving it.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n < 0 ? QByteArray() : QByteArray(target, n);
}

// Relative path → content of every file below `root` (links as "-> target").
QMap<QString, QByteArray> tree(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Without the Hidden and System filters, dot files and dangling links would drop out of the
    // comparison. Links to folders are not entered, since FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Cuts off the root and the slash after it, so `root` must come without a trailing slash
        // or the first letter of each name is lost.
        const QString rel = path.mid(root.size() + 1);
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be listed as a folder. Real folders are entered with a trailing slash and no content, so
        // an empty or missing folder shows up as a difference too.
        if (info.isSymLink())
            files.insert(rel, "-> " + readLink(path));
        else if (info.isDir())
            files.insert(rel + QLatin1Char('/'), {});
        else
            files.insert(rel, sha256(path));
    }
    return files;
}

// Temporary files a transfer may leave: ".NAME.orvane-TAG.part", "NAME.part"
// and the record of what it was begun from.
QStringList leftovers(const QString& dir)
{
    // The temporary names may start with a dot, so they are found only with Hidden.
    return QDir(dir).entryList({QStringLiteral("*.part"), QStringLiteral(".orvane-*"), QStringLiteral("*.orvane-old-*"),
                                QStringLiteral("*.orvane-source")},
                               QDir::AllEntries | QDir::Hidden | QDir::System);
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // setFileTime() needs an open file, and ReadWrite opens it without truncating, so the content
    // and size stay as they were.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime))
        << path.toStdString();
}

// Gives each test a peer, a connected session, a remote folder of its own and a local download
// folder. The tests look at remote files with ordinary local file calls, so the peer must serve
// this machine's file system. Members are destroyed in reverse order, so the session goes before
// the link and the peer it connects through; keep that order when adding members.
class TransferTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVANE_START_PEER(m_peer);
        quint16 port = 0;
        // The link has to run before the session is made, because the session needs its port; for
        // a straight connection the port stays 0. linkRate() is virtual and is called here rather
        // than in a constructor, so a derived fixture's rate takes effect.
        if (linkRate() > 0) {
            ASSERT_TRUE(m_link.start(quint16(m_peer.port()), 2, linkRate())) << m_link.error().toStdString();
            port = m_link.port();
        }
        m_session = std::make_unique<ConnectedSession>(m_peer, true, port);
        ASSERT_TRUE(connected()) << "the session did not connect";
        // The random part keeps the folders of parallel or earlier runs apart.
        m_remote = SshTestUser::get().home + QStringLiteral("/orvane-xfer-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Stays empty until the answer arrives, which tells "no answer yet" from an answer that
        // carries an error.
        std::optional<platform::SftpError> made;
        session()->sftp()->mkdir(m_remote.toUtf8(), nullptr, [&](const platform::SftpError& e) { made = e; });
        ASSERT_TRUE(waitUntil([&] { return made.has_value(); }));
        ASSERT_TRUE(made->ok()) << made->text().toStdString();
        m_downloads = m_local.filePath(QStringLiteral("downloads"));
        QDir().mkpath(m_downloads);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early. An empty path means the current directory
        // to QDir, so without this check a failed start would delete the folder the tests run in.
        if (!m_remote.isEmpty())
            QDir(m_remote).removeRecursively();
    }

    TermModel* session() { return m_session->model.get(); }

    bool connected()
    {
        // A connected session is not enough, as the SFTP client has a state of its own and may not
        // exist yet. All three conditions must hold before a transfer is begun.
        return waitUntil([&] {
            return session()->status.value() == SessionStatus::Connected && session()->sftp()
                && session()->sftp()->state() == platform::SftpClient::State::Ready;
        });
    }

    bool reconnect()
    {
        session()->reConnect();
        return connected();
    }

    // Takes the folder to upload into, not the full target path. The factory returns a bare
    // pointer; the test owns the task from here on and destroys it before the fixture's session
    // goes.
    std::unique_ptr<TransferTask> upload(const QString& local, const QString& remoteDir)
    {
        return std::unique_ptr<TransferTask>(TransferTask::upload(TransferLink::of(session()), local, remoteDir.toUtf8()));
    }

    // The remote path is bytes rather than a QString so that a name that is not UTF-8 can be
    // passed unchanged.
    std::unique_ptr<TransferTask> download(const QByteArray& remote, bool folder)
    {
        return std::unique_ptr<TransferTask>(TransferTask::download(TransferLink::of(session()), remote, folder, m_downloads));
    }

    // Paused and Interrupted do not count as settled, so a wait on this alone lasts through an
    // interruption until the task resumes and ends.
    static bool settled(const TransferTask& task)
    {
        const TransferStatus s = task.status.value();
        return s == TransferStatus::Finished || s == TransferStatus::Failed || s == TransferStatus::Cancelled;
    }

    // Starts only a task that was never started; a paused or failed one must be started again by
    // the test. True means that the task ended in some way, failure included, so callers check the
    // status afterwards.
    static bool runToEnd(TransferTask& task, int timeoutMs = 120000)
    {
        if (task.status.value() == TransferStatus::Created)
            task.start();
        return waitUntil([&] { return settled(task); }, timeoutMs);
    }

    QString remote(const QString& name) const { return m_remote + QLatin1Char('/') + name; }

    /// Bytes per second each way between the session and the peer; 0 is a
    /// straight connection.
    virtual qint64 linkRate() const { return 0; }

    SshPeer m_peer;
    DelayedLink m_link;
    QTemporaryDir m_local;
    std::unique_ptr<ConnectedSession> m_session;
    QString m_remote;
    QString m_downloads;
};

// Transfers over a slow line (4 MB/s each way), so that one is certain to be
// still running when the test pauses or cancels it.
class SlowLinkTransferTaskTest : public TransferTaskTest {
protected:
    // At this rate 12 MiB need at least 3.1 seconds and 8 MiB about 2.1, which leaves time to act
    // after the first megabyte has passed.
    qint64 linkRate() const override { return 4 * 1000 * 1000; }
};

TEST_F(TransferTaskTest, AFileGoesUpAndDownThroughTemporaryNamesAndNeverReplacesALocalFile)
{
    const QString source = m_local.filePath(QStringLiteral("data.bin"));
    // The extra 17 bytes make the size no multiple of a block, so a transfer that lost or padded
    // its last short piece would show.
    writeRandomFile(source, 3 * 1024 * 1024 + 17, 1);
    // The upload meets an existing remote file of other content and must replace it, unlike the
    // download below, which must step aside.
    writeText(remote(QStringLiteral("data.bin")), "the old content");

    auto up = upload(source, m_remote);
    ASSERT_TRUE(runToEnd(*up));
    ASSERT_EQ(up->status.value(), TransferStatus::Finished) << up->error.value().toStdString();
    EXPECT_EQ(sha256(remote(QStringLiteral("data.bin"))), sha256(source));
    EXPECT_EQ(QFileInfo(remote(QStringLiteral("data.bin"))).size(), up->transferred.value());
    EXPECT_TRUE(leftovers(m_remote).isEmpty()) << leftovers(m_remote).join(' ').toStdString();

    // A local file of that name is kept; the download gets " (1)".
    writeText(m_downloads + QStringLiteral("/data.bin"), "mine");
    auto down = download(remote(QStringLiteral("data.bin")).toUtf8(), false);
    ASSERT_TRUE(runToEnd(*down));
    ASSERT_EQ(down->status.value(), TransferStatus::Finished) << down->error.value().toStdString();
    EXPECT_EQ(down->localPath(), m_downloads + QStringLiteral("/data (1).bin"));
    EXPECT_EQ(down->title(), QStringLiteral("data (1).bin")) << "listed by the name it was saved as";
    EXPECT_EQ(sha256(down->localPath()), sha256(source));
    EXPECT_EQ(sha256(m_downloads + QStringLiteral("/data.bin")), QCryptographicHash::hash("mine", QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(leftovers(m_downloads).isEmpty());

    // An empty file goes and comes as an empty file.
    const QString empty = m_local.filePath(QStringLiteral("empty"));
    writeText(empty, {});
    auto upEmpty = upload(empty, m_remote);
    ASSERT_TRUE(runToEnd(*upEmpty));
    EXPECT_EQ(upEmpty->status.value(), TransferStatus::Finished);
    // QFileInfo reports size 0 for a missing file as well, so the size check below means something
    // only together with this one.
    EXPECT_TRUE(QFileInfo(remote(QStringLiteral("empty"))).isFile());
    EXPECT_EQ(QFileInfo(remote(QStringLiteral("empty"))).size(), 0);
}

TEST_F(TransferTaskTest, TransfersKilledAtRandomPointsResumeToTheSameBytes)
{
    constexpr qint64 kSize = 100 * 1024 * 1024;
    const QString source = m_local.filePath(QStringLiteral("big.bin"));
    writeRandomFile(source, kSize, 7);
    const QByteArray expected = sha256(source);
    // A new seed each run, printed so a failing run can be repeated.
    const quint32 seed = QRandomGenerator::global()->generate();
    // Adds the seed to the message of any check that fails from here to the end of the test.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);

    // Kills the connection once the task has moved past a random point,
    // checks the task says so, and reconnects; false when it finished first.
    const auto killSomewhere = [&](TransferTask& task, const QString& finalName) {
        // bounded(5, 90) gives 5 to 89, so the cut comes between 5% and 89% of the file: a draw of
        // 50 waits for 52428800 bytes. The draws are not sorted; if a later one lies below the
        // current count, the wait ends at once and the connection is cut right away.
        const qint64 at = kSize * qint64(random.bounded(5, 90)) / 100;
        waitUntil([&] { return task.transferred.value() >= at || settled(task); }, 120000);
        if (settled(task))
            return false;
        EXPECT_GT(m_peer.dropConnections(), 0);
        EXPECT_TRUE(waitUntil([&] { return task.status.value() == TransferStatus::Interrupted || settled(task); }))
            << int(task.status.value());
        // The last bytes can go and the task finish while the server's
        // processes are being killed; a finished task is checked at the end.
        if (task.status.value() == TransferStatus::Finished)
            return false;
        EXPECT_EQ(task.status.value(), TransferStatus::Interrupted) << task.error.value().toStdString();
        // The final name never holds a part of the file.
        if (!finalName.isEmpty()) {
            // This holds for both directions because neither target folder had a file of this name
            // when the transfer began.
            EXPECT_FALSE(QFileInfo::exists(finalName)) << finalName.toStdString();
        }
        // Only the session is reconnected and start() is not called again: the interrupted task is
        // expected to go on by itself.
        EXPECT_TRUE(reconnect());
        return true;
    };

    auto up = upload(source, m_remote);
    up->start();
    int kills = 0;
    for (int i = 0; i < 3; ++i)
        kills += killSomewhere(*up, remote(QStringLiteral("big.bin")));
    // The task is already past Created, so this only waits for the rest of the file, with a longer
    // limit than the default for the 100 MiB.
    ASSERT_TRUE(runToEnd(*up, 300000));
    ASSERT_EQ(up->status.value(), TransferStatus::Finished) << up->error.value().toStdString();
    EXPECT_EQ(sha256(remote(QStringLiteral("big.bin"))), expected);
    EXPECT_TRUE(leftovers(m_remote).isEmpty()) << leftovers(m_remote).join(' ').toStdString();

    // The source is the file that was just uploaded, so its digest must again be that of the local
    // original.
    auto down = download(remote(QStringLiteral("big.bin")).toUtf8(), false);
    down->start();
    for (int i = 0; i < 3; ++i)
        kills += killSomewhere(*down, m_downloads + QStringLiteral("/big.bin"));
    ASSERT_TRUE(runToEnd(*down, 300000));
    ASSERT_EQ(down->status.value(), TransferStatus::Finished) << down->error.value().toStdString();
    EXPECT_EQ(sha256(down->localPath()), expected);
    EXPECT_TRUE(leftovers(m_downloads).isEmpty()) << leftovers(m_downloads).join(' ').toStdString();
    // Up to six cuts are possible, three each way. A fast machine may finish early, but with fewer
    // than two the test would have shown little about resuming.
    EXPECT_GE(kills, 2) << "the transfers finished before they could be interrupted";
}

TEST_F(SlowLinkTransferTaskTest, AResumeStartsOverWhenTheTemporaryFileIsNotTheTasks)
{
    constexpr qint64 kSize = 12 * 1024 * 1024;
    const QString source = m_local.filePath(QStringLiteral("paused.bin"));
    writeRandomFile(source, kSize, 3);
    auto up = upload(source, m_remote);
    up->start();
    // Waits for more than 1 MiB so that there is something to resume; a task that ends early also
    // ends the wait instead of using up the timeout.
    ASSERT_TRUE(waitUntil([&] { return up->transferred.value() > 1024 * 1024 || settled(*up); }));
    ASSERT_FALSE(settled(*up)) << up->error.value().toStdString();
    up->pause();
    // Pausing is not immediate, and the temporary file may still grow until the status says
    // Paused.
    ASSERT_TRUE(waitUntil([&] { return up->status.value() == TransferStatus::Paused || settled(*up); }));
    ASSERT_EQ(up->status.value(), TransferStatus::Paused) << up->error.value().toStdString();
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("paused.bin"))));

    // Someone else's bytes at the end of the temporary file: the check of the
    // tail sees it and the upload starts over instead of continuing after them.
    const QStringList temps = QDir(m_remote).entryList({QStringLiteral(".paused.bin.orvane-*.part")}, QDir::Hidden | QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    QFile temp(remote(temps.first()));
    ASSERT_TRUE(temp.open(QIODevice::ReadWrite));
    ASSERT_GT(temp.size(), 10);
    // Overwrites the last 10 bytes in place. The size stays the same, so a resume that compared
    // only sizes would not notice.
    temp.seek(temp.size() - 10);
    temp.write("XXXXXXXXXX");
    // Writes out the buffered bytes before the resumed task looks at the file.
    temp.close();

    // A paused task needs this call, as runToEnd() starts only one that is still Created.
    up->start();
    ASSERT_TRUE(runToEnd(*up));
    ASSERT_EQ(up->status.value(), TransferStatus::Finished) << up->error.value().toStdString();
    EXPECT_EQ(sha256(remote(QStringLiteral("paused.bin"))), sha256(source));
}

// What a killed orvane-cli leaves: a resumable transfer stopped part-way and
// let go. A new run takes its temporary file up only while the source is the
// one it was begun from; a source of other bytes under the same size, or a
// shorter one, starts over instead of ending as a file of both versions.
TEST_F(SlowLinkTransferTaskTest, AResumedTransferContinuesOnlyWhileItsSourceIsUnchanged)
{
    enum class Change { None, SameSizeOtherBytes, Shrunk };
    constexpr qint64 kSize = 8 * 1024 * 1024;
    for (const bool up : {false, true}) {
        for (const Change change : {Change::None, Change::SameSizeOtherBytes, Change::Shrunk}) {
            SCOPED_TRACE(testing::Message() << (up ? "upload" : "download") << ", change " << int(change));
            // All six cases share one session and the same two folders, so each needs its own name
            // for the search for its temporary file to find exactly one.
            const QString name = QStringLiteral("resume-%1-%2.bin").arg(up ? "up" : "down").arg(int(change));
            const QString local = m_downloads + QLatin1Char('/') + name;
            const QString remotePath = remote(name);
            const QString source = up ? local : remotePath;
            const QString target = up ? remotePath : local;
            writeRandomFile(source, kSize, 11);
            const auto makeTask = [&] {
                // Unlike upload() and download(), these two take the full target path, so both
                // runs aim at the same name and the second can find what the first left.
                TransferTask* task = up ? TransferTask::replace(TransferLink::of(session()), local, remotePath.toUtf8(), 0644)
                                        : TransferTask::fetch(TransferLink::of(session()), remotePath.toUtf8(), local);
                // Set before the start in both runs, since the temporary file has to outlive the
                // first task object.
                task->setResumable(true);
                return std::unique_ptr<TransferTask>(task);
            };
            {
                // The block destroys the paused task, so the second run has only the files on disk
                // to go by.
                auto first = makeTask();
                first->start();
                ASSERT_TRUE(waitUntil([&] { return first->transferred.value() > 1024 * 1024 || settled(*first); }));
                first->pause();
                ASSERT_TRUE(waitUntil([&] { return first->status.value() == TransferStatus::Paused || settled(*first); }));
                ASSERT_EQ(first->status.value(), TransferStatus::Paused) << "the transfer ended before it could be paused";
            }
            const QString tempDir = up ? m_remote : m_downloads;
            // The leading wildcard covers both forms of temporary name, the one with a dot and tag
            // before the ending and the plain "NAME.part".
            const QStringList temps = QDir(tempDir).entryList({QLatin1Char('*') + name + QStringLiteral("*.part")},
                                                              QDir::Hidden | QDir::Files);
            ASSERT_EQ(temps.size(), 1) << QDir(tempDir).entryList(QDir::Hidden | QDir::Files).join(' ').toStdString();
            const qint64 held = QFileInfo(tempDir + QLatin1Char('/') + temps.first()).size();
            ASSERT_GT(held, 0);

            if (change == Change::SameSizeOtherBytes) {
                QFile file(source);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                // Changes 24 bytes at the start, inside the part already transferred, and leaves
                // the size alone. Continuing from the old temporary file would end with the old
                // start and a matching size.
                file.write("other bytes at the start");
                file.close();
                // A full hour is a difference that timestamps in whole seconds cannot hide. It
                // goes backwards, so a check for "newer than before" would miss it.
                setModified(source, QDateTime::currentDateTimeUtc().addSecs(-3600));
            } else if (change == Change::Shrunk) {
                // The source is now shorter than the temporary file: with 2 MiB held it shrinks to
                // 1 MiB, and there is no point left to continue from.
                ASSERT_TRUE(QFile::resize(source, held / 2));
            }

            auto second = makeTask();
            std::optional<qint64> startedAt;
            // Keeps the first value the count changes to, which is where the run took up the file.
            // It must be connected before the start or that first change would be missed.
            QObject::connect(&second->transferred, &platform::ObservableBase::changed, second.get(), [&] {
                if (!startedAt)
                    startedAt = second->transferred.value();
            });
            ASSERT_TRUE(runToEnd(*second));
            ASSERT_EQ(second->status.value(), TransferStatus::Finished) << second->error.value().toStdString();
            EXPECT_EQ(sha256(target).toStdString(), sha256(source).toStdString());
            // Only here is the starting point fixed. In the other two cases the digest above
            // decides, as it fails for a file mixed from both versions.
            if (change == Change::None) {
                EXPECT_EQ(startedAt, held) << "the unchanged source was not taken up where the first run stopped";
            }
            if (!up) {
                EXPECT_TRUE(leftovers(m_downloads).isEmpty()) << leftovers(m_downloads).join(' ').toStdString();
            }
        }
    }
}

TEST_F(SlowLinkTransferTaskTest, CancellingAnUploadStopsItAndRemovesItsTemporaryFile)
{
    const QString source = m_local.filePath(QStringLiteral("cancel.bin"));
    writeRandomFile(source, 12 * 1024 * 1024, 5);
    auto up = upload(source, m_remote);
    up->start();
    ASSERT_TRUE(waitUntil([&] { return up->transferred.value() > 0 || settled(*up); }));
    ASSERT_FALSE(settled(*up)) << up->error.value().toStdString();
    up->cancel();
    // Checked without waiting: cancel() must set the status before it returns, while the removal
    // on the host takes time and is waited for below.
    EXPECT_EQ(up->status.value(), TransferStatus::Cancelled);
    // Lists everything in the folder instead of the known temporary patterns, so a leftover under
    // any name, the final one included, fails the test.
    EXPECT_TRUE(waitUntil([&] { return QDir(m_remote).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(); }))
        << QDir(m_remote).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString();
}

TEST_F(TransferTaskTest, FoldersWithHostileNamesTravelThroughTarBothWays)
{
    // Names a shell or tar would misread if they were not passed as one
    // quoted word each: options, spaces, quotes, command substitution, a newline.
    const QStringList names = {QStringLiteral("-rf"), QStringLiteral("a b"), QStringLiteral("it's \"q\""),
                               QStringLiteral("$(touch pwned)"), QStringLiteral("new\nline"), QStringLiteral("--help")};
    // The folder's own name begins like an option and holds a command as well, because it is
    // passed along apart from the names inside it.
    const QString folder = m_local.filePath(QStringLiteral("-x $(touch pwned) 'q'"));
    QDir().mkpath(folder + QStringLiteral("/sub dir/.hidden"));
    for (const QString& name : names) {
        writeText(folder + QLatin1Char('/') + name, name.toUtf8());
        // The same names one level down get other content, so a file unpacked at the wrong level
        // shows up as a different digest.
        writeText(folder + QStringLiteral("/sub dir/") + name, "in sub " + name.toUtf8());
    }
    writeRandomFile(folder + QStringLiteral("/sub dir/.hidden/blob"), 300 * 1024, 9);
    // The target is relative and stays valid in the copy; tree() compares its text, so the upload
    // must carry it over as a link.
    QFile::link(QStringLiteral("a b"), folder + QStringLiteral("/link"));

    auto up = upload(folder, m_remote);
    int archivesSent = 0;
    // Counts the signal and checks the state at the moment it is sent, which could not be told
    // once the task has ended.
    QObject::connect(up.get(), &TransferTask::archiveSent, [&] {
        ++archivesSent;
        EXPECT_TRUE(up->isActive()) << "said before the unpacking, not after";
    });
    ASSERT_TRUE(runToEnd(*up));
    ASSERT_EQ(up->status.value(), TransferStatus::Finished) << up->error.value().toStdString();
    EXPECT_EQ(archivesSent, 1);
    EXPECT_FALSE(up->packingFailed());
    const QString remoteFolder = remote(QFileInfo(folder).fileName());
    EXPECT_EQ(tree(remoteFolder), tree(folder));

    auto down = download(remoteFolder.toUtf8(), true);
    ASSERT_TRUE(runToEnd(*down));
    ASSERT_EQ(down->status.value(), TransferStatus::Finished) << down->error.value().toStdString();
    EXPECT_EQ(down->localPath(), m_downloads + QLatin1Char('/') + QFileInfo(folder).fileName());
    // The symbolic link is left out locally (and listed); the rest is equal.
    QMap<QString, QByteArray> expected = tree(folder);
    expected.remove(QStringLiteral("link"));
    EXPECT_EQ(tree(down->localPath()), expected);
    // Leaving out the link must be reported: exactly one entry, so nothing else was dropped
    // unnoticed.
    EXPECT_EQ(down->skipped().size(), 1) << down->skipped().join(' ').toStdString();

    // Downloading again keeps the first copy and makes "name (1)".
    auto again = download(remoteFolder.toUtf8(), true);
    ASSERT_TRUE(runToEnd(*again));
    // For a folder the number goes at the very end of the name, while for a file it goes before
    // the extension.
    EXPECT_EQ(again->localPath(), down->localPath() + QStringLiteral(" (1)"));
    EXPECT_EQ(again->title(), QFileInfo(folder).fileName() + QStringLiteral(" (1)"));

    // Nothing ran, nothing of the archives stayed behind on either side.
    EXPECT_FALSE(QFileInfo::exists(SshTestUser::get().home + QStringLiteral("/pwned")));
    // If the substitution in a name had run, the file would appear in the directory the command
    // ran in; the home and the target folder are both checked.
    EXPECT_FALSE(QFileInfo::exists(m_remote + QStringLiteral("/pwned")));
    EXPECT_TRUE(leftovers(m_downloads).isEmpty());
    // The one entry is the uploaded folder itself, so an archive left next to it would make two.
    EXPECT_EQ(QDir(m_remote).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("orvane-transfer-*")}, QDir::Dirs).isEmpty());
}

TEST_F(TransferTaskTest, RemoteNamesThatAreNotUtf8OrNotRegularFilesAreHandledSafely)
{
    // A name in a legacy encoding: the bytes reach the host unchanged and the
    // local copy gets a readable name.
    const QByteArray latin1 = m_remote.toUtf8() + "/caf\xe9.txt";
    // Uses the system call because a QString path would be encoded again and the single byte 0xE9
    // would not reach the disk as it is.
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "latin-1 name", 12), 12);
    ::close(fd);
    auto down = download(latin1, false);
    ASSERT_TRUE(runToEnd(*down));
    ASSERT_EQ(down->status.value(), TransferStatus::Finished) << down->error.value().toStdString();
    QFile copy(down->localPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Only the content is compared; the exact local name is left open.
    EXPECT_EQ(copy.readAll(), "latin-1 name");

    // A FIFO is never opened for reading (it would block the server).
    ASSERT_EQ(::mkfifo(QFile::encodeName(remote(QStringLiteral("fifo"))).constData(), 0644), 0);
    auto fifo = download(remote(QStringLiteral("fifo")).toUtf8(), false);
    // Had the task waited on the FIFO, which has no writer, it would not settle and this would
    // fail by timeout.
    ASSERT_TRUE(runToEnd(*fifo));
    EXPECT_EQ(fifo->status.value(), TransferStatus::Failed);
    EXPECT_TRUE(fifo->error.value().contains(QStringLiteral("not a regular file")));

    // A file the host refuses to open leaves no empty ".part" behind.
    writeText(remote(QStringLiteral("locked.bin")), "not yours");
    // An empty permission set is mode 0. The refusal depends on the peer serving files as an
    // ordinary user, since root may read them regardless.
    ASSERT_TRUE(QFile::setPermissions(remote(QStringLiteral("locked.bin")), QFileDevice::Permissions()));
    auto locked = download(remote(QStringLiteral("locked.bin")).toUtf8(), false);
    ASSERT_TRUE(runToEnd(*locked));
    EXPECT_EQ(locked->status.value(), TransferStatus::Failed);
    // Without its first letter the word matches both "Permission" and "permission".
    EXPECT_TRUE(locked->error.value().contains(QStringLiteral("ermission"))) << locked->error.value().toStdString();
    EXPECT_TRUE(leftovers(m_downloads).isEmpty()) << leftovers(m_downloads).join(' ').toStdString();
}

TEST_F(TransferTaskTest, AFullLocalDiskFailsTheDownloadClearlyAndLeavesNoFinalFile)
{
    writeRandomFile(remote(QStringLiteral("large.bin")), 8 * 1024 * 1024, 11);
    auto down = download(remote(QStringLiteral("large.bin")).toUtf8(), false);
    {
        // The 8 MiB source is written before the limit exists, as the helper would hit it too. The
        // block lifts the limit again before the retry below.
        FileSizeLimit limit(1024 * 1024);
        ASSERT_TRUE(limit.ok());
        ASSERT_TRUE(runToEnd(*down));
    }
    EXPECT_EQ(down->status.value(), TransferStatus::Failed);
    EXPECT_TRUE(down->error.value().contains(QStringLiteral("Cannot write"))) << down->error.value().toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_downloads + QStringLiteral("/large.bin")));
    // With room again, resuming completes it.
    down->start();
    ASSERT_TRUE(runToEnd(*down));
    ASSERT_EQ(down->status.value(), TransferStatus::Finished) << down->error.value().toStdString();
    EXPECT_EQ(sha256(down->localPath()), sha256(remote(QStringLiteral("large.bin"))));
    EXPECT_TRUE(leftovers(m_downloads).isEmpty());
}

TEST_F(TransferTaskTest, AFolderThatCannotBePackedFailsAsAPackingFailure)
{
    const QString folder = m_local.filePath(QStringLiteral("big folder"));
    QDir().mkpath(folder);
    // Random bytes hardly compress, so the archive passes the 256 KiB limit whether or not it is
    // compressed.
    writeRandomFile(folder + QStringLiteral("/blob"), 4 * 1024 * 1024, 5);
    auto up = upload(folder, m_remote);
    {
        // The archive is written here first: a full disk stops it.
        FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(limit.ok());
        ASSERT_TRUE(runToEnd(*up));
    }
    EXPECT_EQ(up->status.value(), TransferStatus::Failed);
    EXPECT_TRUE(up->packingFailed()) << up->error.value().toStdString();
    // A failure later on is no packing failure.
    auto missing = upload(m_local.filePath(QStringLiteral("no such file")), m_remote);
    ASSERT_TRUE(runToEnd(*missing));
    EXPECT_EQ(missing->status.value(), TransferStatus::Failed);
    EXPECT_FALSE(missing->packingFailed());
}

TEST_F(TransferTaskTest, ARunningTransferHasARateAndTimeLeftAndAStoppedOneNeither)
{
    // Driven by hand: the figures come from the task's own byte counts.
    std::unique_ptr<TransferTask> task(TransferTask::fetch(nullptr, "/x", m_local.filePath(QStringLiteral("x")), nullptr));
    task->fileSize.set(10 * 1024 * 1024);
    task->status.set(TransferStatus::Transferring);
    EXPECT_EQ(task->rate(), 0);
    // -1 stands for "not known", as 0 would read as being done.
    EXPECT_EQ(task->secondsLeft(), -1);
    for (int i = 1; i <= 6; ++i) {
        task->transferred.set(i * 512 * 1024); // 512 KiB each 250 ms: 2 MiB/s
        QTest::qWait(250);
    }
    // The loop ends with 3 MiB after about 1.5 seconds; this step makes it 3.5 MiB, and the rate
    // is read right after a change instead of after a quiet quarter second.
    task->transferred.set(7 * 512 * 1024);
    // The wide tolerance, about 1.4 to 2.6 MiB/s, allows for waits that run longer than 250 ms on
    // a busy machine.
    EXPECT_NEAR(task->rate(), 2.0 * 1024 * 1024, 0.6 * 1024 * 1024);
    const qint64 left = task->secondsLeft();
    // The bounds follow from that tolerance: 6.5 MiB take 2.5 seconds at 2.6 MiB/s and about 4.6
    // at 1.4.
    EXPECT_GE(left, 2);
    EXPECT_LE(left, 5); // 6.5 MiB to go at about 2 MiB/s
    task->status.set(TransferStatus::Paused);
    EXPECT_EQ(task->rate(), 0);
    EXPECT_EQ(task->secondsLeft(), -1);
}

TEST(TransferTasks, AllFinishedIsSaidOnlyWhenNoTaskOfAnySessionIsLeft)
{
    TransferTasks tasks;
    // Neither task is started, so the paths are never touched and the null link is enough.
    auto* first = TransferTask::fetch(nullptr, "/a", QStringLiteral("/nonexistent/a"), nullptr);
    auto* second = TransferTask::fetch(nullptr, "/b", QStringLiteral("/nonexistent/b"), nullptr);
    tasks.add(first);
    tasks.add(second);
    int said = 0;
    QObject::connect(&tasks, &TransferTasks::allFinished, [&] { ++said; });
    // The status is set before the signal is emitted, so whoever reacts to the signal already
    // reads the task as finished. Keep the two in this order.
    first->status.set(TransferStatus::Finished);
    emit first->finished();
    EXPECT_EQ(said, 0) << "another task is still running";
    second->status.set(TransferStatus::Finished);
    emit second->finished();
    // Exactly one signal for both tasks together, not one for each.
    EXPECT_EQ(said, 1);
}

} // namespace
