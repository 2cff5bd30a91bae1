// The browser's place in a session's tree against a real sshd.
#include "core/logic/config/settings.h"
#include "core/logic/service_fixture.h"
#include "core/session/sftp/session_files.h"
#include "platform/sftp/sftp_client.h"
#include "support/connected_session.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::core;
using namespace orvane::test;

namespace {

// Attaches a browser to a live session and gives it a small tree on disk. The tests act through
// SFTP and check the result on the file system directly. The base fixture is set up first and torn
// down last, so the session lives entirely within it.
class SessionFilesTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        ORVANE_START_PEER(m_peer);
        m_session = std::make_unique<ConnectedSession>(m_peer);
        m_files = SessionFiles::attach(m_session->model.get());
        ASSERT_TRUE(waitUntil([&] { return m_files->availability.value() == SessionFiles::Availability::Ready; }));
        // The shell's first directory arrives after connecting; the browser
        // follows it, so the tests start after it.
        ASSERT_TRUE(waitUntil([&] { return m_session->model->currentPath.value() == SshTestUser::get().home; }));
        m_root = SshTestUser::get().home + QStringLiteral("/orvane-files-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // mkpath creates the parents as well, so these three paths make five folders below the
        // root. "/b" stays empty and "/full" does not, which the removal test depends on.
        for (const char* dir : {"/a/deep", "/b", "/full/x"})
            QDir().mkpath(m_root + QLatin1String(dir));
        QFile f(m_root + QStringLiteral("/a/file.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        // Made here as root; the test user owns them, as if made over SSH.
        const QFileInfo home(SshTestUser::get().home);
        // Ownership is not inherited, so the parents that mkpath made are listed one by one; the
        // empty string stands for the root folder itself. Without this the session's user could
        // not change anything in the tree.
        for (const char* path : {"", "/a", "/a/deep", "/a/file.txt", "/b", "/full", "/full/x"})
            ASSERT_EQ(::chown(QFile::encodeName(m_root + QLatin1String(path)).constData(), home.ownerId(), home.groupId()), 0);
    }
    void TearDown() override
    {
        QDir(m_root).removeRecursively();
        // The session closes before the base fixture is taken down. m_files came from this session
        // and is not used after this point.
        m_session.reset();
        ServiceFixture::TearDown();
    }

    QStringList names() const
    {
        QStringList out;
        for (const FileItem& i : m_files->items.value())
            out << i.name;
        return out;
    }

    // Both conditions are needed. loading is also false before a listing starts and after one
    // fails, and listedPath still names the old directory while a new one is on its way. On a
    // timeout the state is printed, since a bare false would not tell which of the two was
    // missing.
    bool loaded(const QString& dir)
    {
        const bool ok = waitUntil([&] { return !m_files->loading.value() && m_files->listedPath() == dir.toUtf8(); });
        if (!ok)
            ADD_FAILURE() << "listed " << m_files->listedPath().toStdString() << ", error "
                          << m_files->error.value().toStdString() << ", loading " << m_files->loading.value();
        return ok;
    }

    // Starts an action and waits for its Done callback. The optional tells "no answer yet" from an
    // answer that carries an error. A timeout is turned into a Failure of its own, so a check for
    // success fails with a result instead of reading an empty optional.
    platform::SftpError run(const std::function<void(SessionFiles::Done)>& action)
    {
        std::optional<platform::SftpError> result;
        action([&](const platform::SftpError& e) { result = e; });
        waitUntil([&] { return result.has_value(); });
        return result.value_or(platform::SftpError{platform::sftp::Failure, QStringLiteral("timed out")});
    }

    SshPeer m_peer;
    std::unique_ptr<ConnectedSession> m_session;
    // A plain pointer that the fixture does not delete.
    SessionFiles* m_files = nullptr;
    QString m_root;
};

TEST_F(SessionFilesTest, AListingAlwaysBelongsToTheDirectoryItWasMadeFor)
{
    m_files->load(m_root.toUtf8());
    ASSERT_TRUE(loaded(m_root));
    EXPECT_EQ(names(), QStringList({".", "..", "a", "b", "full"}));

    // Two navigations at once: the answer for the first is dropped, the
    // listing and the path bar end on the second, none is throttled away.
    m_files->navigate("a");
    m_files->load((m_root + QStringLiteral("/b")).toUtf8());
    ASSERT_TRUE(loaded(m_root + QStringLiteral("/b")));
    EXPECT_EQ(names(), QStringList({".", ".."}));
    EXPECT_EQ(m_files->pathText.value(), m_root + QStringLiteral("/b"));

    // Relative names are resolved against the directory the browser is in: ".." leads from "/b"
    // back to the root, and "a/deep" goes down two levels in one step.
    m_files->navigate("..");
    ASSERT_TRUE(loaded(m_root));
    m_files->navigate("a/deep");
    ASSERT_TRUE(loaded(m_root + QStringLiteral("/a/deep")));

    // A failed listing keeps the listing on screen and its directory.
    m_files->load("/no/such/dir");
    // loaded() does not fit here, because a failed listing leaves listedPath as it was. The end of
    // loading is the sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return !m_files->loading.value(); }));
    EXPECT_FALSE(m_files->error.value().isEmpty());
    EXPECT_EQ(m_files->listedPath(), (m_root + QStringLiteral("/a/deep")).toUtf8());
    // After a failure the two paths differ on purpose: the path bar keeps what was asked for,
    // while the listing still names the directory its entries come from.
    EXPECT_EQ(m_files->pathText.value(), QStringLiteral("/no/such/dir"));
}

TEST_F(SessionFilesTest, ActionsReportTheirFailuresAndNeverDeleteRecursively)
{
    m_files->load(m_root.toUtf8());
    ASSERT_TRUE(loaded(m_root));
    // Looks up by rawName, the bytes the server sent, and returns a copy, so the entry stays valid
    // when an action refreshes the listing. An unknown name gives an empty FileItem.
    const auto find = [&](const char* name) {
        for (const FileItem& i : m_files->items.value())
            if (i.rawName == name)
                return i;
        return FileItem();
    };
    // "/full" holds the folder "x", so the removal must stop with its own error code, which lets a
    // caller tell this case from other failures. The check on disk then shows that nothing inside
    // was touched.
    EXPECT_EQ(run([&](auto done) { m_files->remove(find("full"), done); }).code, SessionFiles::FolderNotEmpty);
    EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/full/x")));
    EXPECT_TRUE(run([&](auto done) { m_files->remove(find("b"), done); }).ok());
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/b")));
    // ".." is a real entry of the listing, so it can reach remove() and has to be refused there.
    EXPECT_FALSE(run([&](auto done) { m_files->remove(find(".."), done); }).ok());

    // The leading dash and the space would cause trouble if the name passed through a shell
    // command; here it must arrive as plain text.
    EXPECT_TRUE(run([&](auto done) { m_files->createFolder("-new folder", done); }).ok());
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/-new folder")).isDir());
    // The folder exists by now, and creating it again is reported as an error and not taken as
    // done.
    EXPECT_FALSE(run([&](auto done) { m_files->createFolder("-new folder", done); }).ok());

    // A new file never empties an existing one.
    EXPECT_FALSE(run([&](auto done) { m_files->createFile("a/file.txt", done); }).ok());
    QFile kept(m_root + QStringLiteral("/a/file.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_TRUE(run([&](auto done) { m_files->createFile("new.txt", done); }).ok());

    // Both names are relative to the listed directory, and the new one may contain a folder, so a
    // rename can also move a file.
    EXPECT_TRUE(run([&](auto done) { m_files->rename("new.txt", "a/moved.txt", done); }).ok());
    EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/a/moved.txt")));
    EXPECT_TRUE(run([&](auto done) { m_files->setPermissions("a/moved.txt", 0600, done); }).ok());
    struct stat st {};
    // The mode is read from disk and not from the listing, so the check does not depend on a
    // refresh.
    ASSERT_EQ(::stat(QFile::encodeName(m_root + QStringLiteral("/a/moved.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(run([&](auto done) { m_files->rename("no-such", "x", done); }).ok());
}

// Setting currentPath stands in for a cd in the shell. The first one changes the path bar but
// lists nothing; ensureLoaded then makes the first listing, and from there on a change of
// currentPath is enough to load the new directory.
TEST_F(SessionFilesTest, TheBrowserFollowsTheShellsDirectoryOnceShown)
{
    // Before the browser is first shown, it only remembers where to start.
    m_session->model->currentPath.set(m_root + QStringLiteral("/b"));
    EXPECT_EQ(m_files->pathText.value(), m_root + QStringLiteral("/b"));
    EXPECT_TRUE(m_files->listedPath().isEmpty());
    m_files->ensureLoaded();
    ASSERT_TRUE(loaded(m_root + QStringLiteral("/b")));
    m_session->model->currentPath.set(m_root + QStringLiteral("/a"));
    ASSERT_TRUE(loaded(m_root + QStringLiteral("/a")));
    EXPECT_EQ(m_files->pathText.value(), m_root + QStringLiteral("/a"));
}

TEST_F(SessionFilesTest, ALinkToAFileOpensAsAFileThroughItsTarget)
{
    // The targets are relative to the folder that holds the link. The browser has to resolve them:
    // "a/file.txt" is expected below as the full path under m_root.
    ASSERT_EQ(::symlink("a/file.txt", QFile::encodeName(m_root + QStringLiteral("/to-file")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(m_root + QStringLiteral("/dangling")).constData()), 0);
    ASSERT_EQ(::symlink("b", QFile::encodeName(m_root + QStringLiteral("/to-folder")).constData()), 0);
    m_files->load(m_root.toUtf8());
    // Returns an empty FileItem until the name is in the listing, so it can be called from a wait
    // before the listing has arrived.
    auto item = [&](const QString& name) {
        for (const FileItem& i : m_files->items.value()) {
            if (i.name == name)
                return i;
        }
        return FileItem();
    };
    // Waits for the flag and not for the listing, as the target of a link may be looked up after
    // the listing is shown.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("to-file")).regularFile; }));
    EXPECT_TRUE(item(QStringLiteral("to-file")).symlink);
    EXPECT_EQ(item(QStringLiteral("to-file")).linkTarget, (m_root + QStringLiteral("/a/file.txt")).toUtf8());
    // The next checks expect something not to happen, which cannot be waited for. The pause gives
    // the lookups of the other two links time to finish.
    QTest::qWait(300);
    EXPECT_FALSE(item(QStringLiteral("dangling")).regularFile);
    EXPECT_FALSE(item(QStringLiteral("to-folder")).regularFile);
    // A link to a folder gets no linkTarget here, unlike the link to a file above.
    EXPECT_TRUE(item(QStringLiteral("to-folder")).linkTarget.isEmpty());
}

TEST_F(SessionFilesTest, WithoutFollowingTheBrowserOpensInTheShellsDirectoryAndStaysWhereTheUserWent)
{
    // Set before the second session is made, so its browser runs without following from the start.
    // The fixture's own browser was attached earlier and is not used in this test.
    ASSERT_TRUE(Settings::set(Settings::sftpAutoFollow, false).ok());
    // A session whose shell has not told its directory yet when the browser
    // is made: its first answer is where the browser opens.
    ConnectedSession second(m_peer);
    SessionFiles* files = SessionFiles::attach(second.model.get());
    ASSERT_TRUE(waitUntil([&] { return second.model->currentPath.value() == SshTestUser::get().home; }));
    // The first directory is taken over even with following switched off; otherwise the browser
    // would have no place to open in.
    EXPECT_EQ(files->pathText.value(), SshTestUser::get().home);
    files->ensureLoaded();
    ASSERT_TRUE(waitUntil([&] { return !files->loading.value() && files->listedPath() == SshTestUser::get().home.toUtf8(); }))
        << files->listedPath().toStdString();
    // Once it shows a directory, a cd in the shell does not move it.
    second.model->currentPath.set(m_root + QStringLiteral("/b"));
    // qWait keeps the event loop running, so a listing set off by the change above would have time
    // to arrive and be noticed.
    QTest::qWait(300);
    EXPECT_EQ(files->listedPath(), SshTestUser::get().home.toUtf8());
    EXPECT_EQ(files->pathText.value(), SshTestUser::get().home);
}

} // namespace
