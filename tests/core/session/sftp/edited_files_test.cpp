// Editing remote files: the local copy per host and path, saves going back
// through a temporary name with the mode kept, a file changed on the server
// meanwhile, the size limit; the text round trip of the editor.
#include "core/session/sftp/edited_files.h"
#include "core/session/sftp/edited_text.h"
#include "core/session/sftp/session_files.h"
#include "support/connected_session.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::core;
using namespace orvane::test;

namespace {

// ASSERT_TRUE leaves only this helper, so a file that cannot be opened marks the test as failed
// while the caller runs on. The QFile closes when it goes out of scope, so the bytes are on disk
// before the caller reads them back.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened gives a visible marker instead of empty bytes. A missing file
// therefore never passes for an empty one, and a failed comparison prints what happened.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100750
// comes back as 0750. A failed stat gives 0, which matches none of the modes the tests expect.
quint32 modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A save as an editor makes it: new content and a modification time that moves.
void save(const QString& path, const QByteArray& bytes)
{
    // The pause keeps two saves in a row apart in time. Both set their time one second ahead of
    // the clock, so this gap is all that separates the two stamps.
    QThread::msleep(20);
    writeFile(path, bytes);
    QFile f(path);
    // ReadWrite keeps the content just written, where WriteOnly alone would truncate it. The file
    // has to be open for setFileTime to work.
    f.open(QIODevice::ReadWrite);
    // One second ahead puts the time past that of a copy written a moment ago, even if times are
    // compared in whole seconds.
    f.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime);
}

// Runs EditedFiles against a live session. The account's home is on this machine, so the tests
// reach the "remote" files straight through the file system, while the code under test goes
// through SFTP. Results arrive as signals, which SetUp turns into a count and a list of errors
// that the tests wait on.
class EditedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVANE_START_PEER(m_peer);
        m_session = std::make_unique<ConnectedSession>(m_peer);
        ASSERT_TRUE(waitUntil([&] {
            // Being connected is not enough, since SFTP becomes ready on its own. sftp() is
            // checked for null before its state is asked.
            return m_session->model->status.value() == SessionStatus::Connected && m_session->model->sftp()
                && m_session->model->sftp()->state() == platform::SftpClient::State::Ready;
        }));
        // The random name keeps this test's files apart from those of other tests and runs in the
        // same home.
        m_dir = SshTestUser::get().home + QStringLiteral("/orvane-edit-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(m_dir);
        const QFileInfo home(SshTestUser::get().home);
        // The folder must belong to the login the session uses. A save creates a temporary name in
        // it and renames that, which needs write access to the folder and not just to the file.
        // Handing a folder to another user takes root rights.
        ASSERT_EQ(::chown(QFile::encodeName(m_dir).constData(), home.ownerId(), home.groupId()), 0);
        // Short, to keep the tests quick, yet well above the 20 ms pause in save(), so two saves
        // in a row still fall inside one settle time.
        m_files.setSettleMs(100);
        // The count runs through the whole test and is not reset, so the tests wait for totals: 1
        // after the first upload, 2 after the second.
        QObject::connect(&m_files, &EditedFiles::uploaded, [this](EditedFile*) { ++m_uploads; });
        QObject::connect(&m_files, &EditedFiles::uploadFailed,
                         [this](EditedFile*, const QString& error) { m_failures << error; });
    }
    void TearDown() override { QDir(m_dir).removeRecursively(); }

    QString remote(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

    // A file on the host as the test user would have made it.
    void writeRemote(const QString& name, const QByteArray& bytes)
    {
        // Writing over an existing file changes it in place, behind the back of an EditedFile that
        // is already open. The tests use this to play another person's change on the server.
        writeFile(remote(name), bytes);
        const QFileInfo home(SshTestUser::get().home);
        ASSERT_EQ(::chown(QFile::encodeName(remote(name)).constData(), home.ownerId(), home.groupId()), 0);
    }

    // Turns the callback of EditedFiles::open into a plain return value by waiting until it has
    // run. A refused open and one that does not answer in time both return null; only an answer
    // writes to error, so the caller sets a starting value.
    EditedFile* open(const QString& name, EditedFiles::OpenError* error = nullptr)
    {
        EditedFile* opened = nullptr;
        bool done = false;
        m_files.open(m_session->model.get(), remote(name).toUtf8(), true,
                     [&](EditedFile* file, EditedFiles::OpenError e, const QString&) {
                         opened = file;
                         if (error)
                             *error = e;
                         done = true;
                     });
        waitUntil([&] { return done; });
        return opened;
    }

    // The order of these members matters. They are destroyed from last to first, so m_files goes
    // before the session its files were opened through, and the session goes before the peer it is
    // connected to.
    SshPeer m_peer;
    std::unique_ptr<ConnectedSession> m_session;
    EditedFiles m_files;
    QString m_dir;
    int m_uploads = 0;
    QStringList m_failures;
};

TEST_F(EditedFilesTest, ASavedCopyGoesBackKeepingTheModeAndNoTemporaryName)
{
    writeRemote(QStringLiteral("run.sh"), "echo one\n");
    // 0750 is not a mode a newly created file would normally get, so an upload that renamed its
    // temporary file into place without restoring the mode would be caught below.
    ASSERT_EQ(::chmod(QFile::encodeName(remote(QStringLiteral("run.sh"))).constData(), 0750), 0);
    EditedFile* file = open(QStringLiteral("run.sh"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readFile(file->localPath), "echo one\n");
    EXPECT_TRUE(file->localPath.startsWith(EditedFiles::editRoot()));
    // Only this user can reach the copies: the folder above the root is the
    // user's own, every folder is 0700 and the copy and its backup 0600.
    struct stat base {};
    // path() gives the folder that holds the edit root. It is checked by owner and by the absence
    // of group and other bits, so 0700 passes and 0755 does not.
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(EditedFiles::editRoot()).path()).constData(), &base), 0);
    EXPECT_EQ(base.st_uid, ::getuid());
    EXPECT_EQ(base.st_mode & 077, 0u);
    EXPECT_EQ(modeOf(EditedFiles::editRoot()), 0700u);
    EXPECT_EQ(modeOf(QFileInfo(file->localPath).path()), 0700u);
    EXPECT_EQ(modeOf(file->localPath), 0600u);
    const QStringList beside = QDir(QFileInfo(file->localPath).path()).entryList(QDir::Files);
    ASSERT_GE(beside.size(), 2) << beside.join(' ').toStdString(); // the copy and its backup
    for (const QString& name : beside)
        EXPECT_EQ(modeOf(QFileInfo(file->localPath).dir().filePath(name)), 0600u) << name.toStdString();

    m_files.startWatching();
    save(file->localPath, "echo two\n");
    // The wait also ends on a failure, so a broken upload shows its error on the next line instead
    // of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return m_uploads == 1 || !m_failures.isEmpty(); })) << m_failures.join(' ').toStdString();
    EXPECT_TRUE(m_failures.isEmpty()) << m_failures.join(' ').toStdString();
    EXPECT_EQ(readFile(remote(QStringLiteral("run.sh"))), "echo two\n");
    EXPECT_EQ(modeOf(remote(QStringLiteral("run.sh"))), 0750u);
    // Hidden entries are listed too, so a leftover temporary name would show up even if it began
    // with a dot.
    EXPECT_EQ(QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"run.sh"});

    // Two saves inside the settle time go back once, with the last content.
    save(file->localPath, "echo three\n");
    save(file->localPath, "echo four\n");
    // Waits for the content, not for a count, because the number of uploads is what the lines
    // below limit.
    ASSERT_TRUE(waitUntil([&] { return readFile(remote(QStringLiteral("run.sh"))) == "echo four\n"; }));
    // Four times the settle time, so a late upload timer is due by now. The sleep blocks this
    // thread, so processEvents has to run what came due meanwhile.
    QThread::msleep(400);
    QCoreApplication::processEvents();
    // The total includes the upload from the first part of the test: that one plus at most two for
    // this pair.
    EXPECT_LE(m_uploads, 3);
}

// The server's version grows from 9 to 17 bytes, so the change can be seen in the size even if
// both writes carry the same time. The test then goes through the outcomes in turn: nobody to ask,
// a copy, an overwrite, and a save with no conflict left.
TEST_F(EditedFilesTest, AFileChangedOnTheServerIsNotOverwrittenWithoutAnAnswer)
{
    writeRemote(QStringLiteral("conf"), "theirs 1\n");
    EditedFile* file = open(QStringLiteral("conf"));
    ASSERT_NE(file, nullptr);
    m_files.startWatching();
    // Someone else changes it on the server.
    writeRemote(QStringLiteral("conf"), "theirs 2, longer\n");
    save(file->localPath, "mine\n");
    // Nothing is connected to conflicted yet, so there is nobody to ask, and the save ends as a
    // failure with the server's file left alone.
    ASSERT_TRUE(waitUntil([&] { return !m_failures.isEmpty(); }));
    EXPECT_EQ(readFile(remote(QStringLiteral("conf"))), "theirs 2, longer\n");

    // Asked, the user chooses: a copy beside it, then overwrite.
    std::function<void(EditConflictChoice)> answer;
    // The slot only stores the reply. The upload stays pending until the test calls it, which may
    // be long after the signal has returned.
    QObject::connect(&m_files, &EditedFiles::conflicted,
                     [&](EditedFile*, std::function<void(EditConflictChoice)> reply) { answer = reply; });
    save(file->localPath, "mine again\n");
    ASSERT_TRUE(waitUntil([&] { return bool(answer); }));
    answer(EditConflictChoice::SaveCopy);
    // A copy counts as an upload too, though the file itself keeps the server's content.
    ASSERT_TRUE(waitUntil([&] { return m_uploads == 1; }));
    EXPECT_EQ(readFile(remote(QStringLiteral("conf"))), "theirs 2, longer\n");
    const QStringList copies = QDir(m_dir).entryList({QStringLiteral("conf.local-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(remote(copies.first())), "mine again\n");

    // Cleared so that the next wait sees a new question and not the old reply. Saving a copy did
    // not settle the conflict, so the next save asks again.
    answer = nullptr;
    save(file->localPath, "mine at last\n");
    ASSERT_TRUE(waitUntil([&] { return bool(answer); }));
    answer(EditConflictChoice::Overwrite);
    ASSERT_TRUE(waitUntil([&] { return m_uploads == 2; }));
    EXPECT_EQ(readFile(remote(QStringLiteral("conf"))), "mine at last\n");
    // Once ours went back, the next save needs no question.
    answer = nullptr;
    save(file->localPath, "and again\n");
    ASSERT_TRUE(waitUntil([&] { return m_uploads == 3; }));
    EXPECT_FALSE(bool(answer));
    EXPECT_EQ(readFile(remote(QStringLiteral("conf"))), "and again\n");
}

TEST_F(EditedFilesTest, TheBrowserShowingTheFolderListsItAgainAfterASaveOrACopy)
{
    writeRemote(QStringLiteral("notes"), "1\n");
    // The shell's first directory has arrived: the browser would follow it.
    ASSERT_TRUE(waitUntil([&] { return m_session->model->currentPath.value() == SshTestUser::get().home; }));
    SessionFiles* browser = SessionFiles::attach(m_session->model.get());
    ASSERT_TRUE(waitUntil([&] { return browser->availability.value() == SessionFiles::Availability::Ready; }));
    browser->load(m_dir.toUtf8());
    // Reads the items afresh on each call, because the listing changes while the test waits. A
    // missing name gives -1, which cannot be mistaken for an empty file of size 0.
    auto sizeOf = [&](const QString& name) -> qint64 {
        for (const FileItem& item : browser->items.value()) {
            if (item.name == name)
                return item.size;
        }
        return -1;
    };
    ASSERT_TRUE(waitUntil([&] { return sizeOf(QStringLiteral("notes")) == 2; }));
    EditedFile* file = open(QStringLiteral("notes"));
    ASSERT_NE(file, nullptr);
    m_files.startWatching();
    save(file->localPath, "a longer line\n");
    ASSERT_TRUE(waitUntil([&] { return m_uploads == 1; })) << m_failures.join(' ').toStdString();
    // "a longer line" and its newline make 14 bytes, against 2 before. The test does not load the
    // folder again, so the new size can only come from a refresh that the save set off. That
    // refresh may arrive after the uploaded signal, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return sizeOf(QStringLiteral("notes")) == 14; })) << "the listing shows the new size";

    // A copy saved beside the file appears in the listing.
    writeRemote(QStringLiteral("notes"), "changed by someone else\n");
    // Answers from inside the signal, so a reply has to work before the emit returns as well as
    // later.
    QObject::connect(&m_files, &EditedFiles::conflicted, [](EditedFile*, std::function<void(EditConflictChoice)> reply) {
        reply(EditConflictChoice::SaveCopy);
    });
    save(file->localPath, "mine\n");
    ASSERT_TRUE(waitUntil([&] { return m_uploads == 2; })) << m_failures.join(' ').toStdString();
    EXPECT_TRUE(waitUntil([&] {
        for (const FileItem& item : browser->items.value()) {
            if (item.name.startsWith(QStringLiteral("notes.local-")))
                return true;
        }
        return false;
    }));
}

TEST_F(EditedFilesTest, TheSizeLimitAndCopiesKeptApartPerRemotePath)
{
    // The limit is inclusive: a file of exactly kLargest bytes opens, and one byte more is refused
    // with TooLarge.
    writeRemote(QStringLiteral("limit"), QByteArray(EditedFiles::kLargest, 'a'));
    writeRemote(QStringLiteral("over"), QByteArray(EditedFiles::kLargest + 1, 'a'));
    EditedFiles::OpenError error = EditedFiles::OpenError::None;
    EXPECT_NE(open(QStringLiteral("limit"), &error), nullptr);
    EXPECT_EQ(open(QStringLiteral("over"), &error), nullptr);
    EXPECT_EQ(error, EditedFiles::OpenError::TooLarge);

    // The same user and path on two hosts, then the same file name in two folders of one host. If
    // either pair shared a local path, opening the second file would replace the copy of the
    // first.
    EXPECT_NE(EditedFiles::localPathFor(QStringLiteral("h1"), QStringLiteral("u"), "/etc/hosts"),
              EditedFiles::localPathFor(QStringLiteral("h2"), QStringLiteral("u"), "/etc/hosts"));
    EXPECT_NE(EditedFiles::localPathFor(QStringLiteral("h1"), QStringLiteral("u"), "/a/hosts"),
              EditedFiles::localPathFor(QStringLiteral("h1"), QStringLiteral("u"), "/b/hosts"));
    // The local copy keeps the remote file's own name, with the colon replaced as it may not be
    // allowed in a local name.
    EXPECT_TRUE(EditedFiles::localPathFor(QStringLiteral("h1"), QStringLiteral("u"), "/a/b:c").endsWith(QStringLiteral("/b_c")));
}

} // namespace

// The encoding passed to decode is a fallback: the cases in the loop are valid UTF-8 and must come
// back byte for byte, including the byte order mark and the CRLF line ends. The binary input near
// the end is given its length of 5, as a plain C string would stop after "ab".
TEST(EditedText, BytesComeBackAsTheyWereWhereNothingChanged)
{
    const QList<QByteArray> cases = {QByteArrayLiteral("\xEF\xBB\xBFline one\r\nline two\r\n"), "plain\nunix\n", "",
                                     "caf\xC3\xA9\n"};
    for (const QByteArray& bytes : cases) {
        QString error;
        const std::optional<EditedText> text = EditedText::decode(bytes, "GBK", &error);
        ASSERT_TRUE(text.has_value()) << error.toStdString();
        // The marker matters for the empty case, where a failed encode would otherwise look like
        // the right result.
        EXPECT_EQ(text->encode(text->text, &error).value_or("(failed)"), bytes);
    }
    // Not UTF-8: the host's encoding.
    QString error;
    // C4 would start a two-byte UTF-8 sequence, but E3 is not a continuation byte, so the fallback
    // is used: C4 E3 and BA C3 are one character each in GBK.
    const std::optional<EditedText> gbk = EditedText::decode(QByteArrayLiteral("\xC4\xE3\xBA\xC3\n"), "GBK", &error);
    ASSERT_TRUE(gbk.has_value());
    EXPECT_EQ(gbk->text, QStringLiteral("你好\n"));
    EXPECT_EQ(gbk->encode(gbk->text, &error).value_or("(failed)"), QByteArrayLiteral("\xC4\xE3\xBA\xC3\n"));
    // GBK has no code for this character. Encoding has to fail as a whole, since a substitute
    // character would quietly damage the remote file.
    EXPECT_FALSE(gbk->encode(QStringLiteral("😀"), &error).has_value());
    // A NUL byte: binary, refused.
    EXPECT_FALSE(EditedText::decode(QByteArray("ab\0cd", 5), "GBK", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}
