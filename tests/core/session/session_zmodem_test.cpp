// ZMODEM in a session against lrzsz's sz and rz run in the shell of a real
// sshd: files arrive and leave byte for byte (SHA-256 compared), names are
// made safe, nothing is overwritten, and every way a transfer can end
// gives the shell back.
#include "core/session/session_zmodem.h"
#include "core/session/term_model.h"
#include "support/connected_session.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sys/stat.h>

namespace orvane::core {
namespace {

using platform::ZmodemOutcome;
using test::waitUntil;

// Runs sz and rz in a session's shell and checks the files, the screen and the outcome on both
// sides. run() types a command; the transfer it sets off asks for a folder or for files, and the
// fixture answers from downloads, skipOffers and toSend, so a test fills these before calling
// run(). The finished signal adds to outcomes, which is what run() waits for. Tests that break off
// a transfer do so from a progressed handler, once data is flowing. The two suites at the end call
// the static name and progress helpers without a server.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    // An empty result cannot equal a real digest, not even that of an empty file, so a missing
    // file never matches an existing one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the device in pieces, so files of 100 MiB are not loaded whole.
    hash.addData(&file);
    return hash.result();
}

// Fills a file with pseudo-random bytes; the same size and seed give the same content on every
// run. Size 0 skips the loop, but opening the file has already created it.
void writeRandom(const QString& path, qint64 size, quint32 seed)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QRandomGenerator random(seed);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 left = size; left > 0; left -= block.size()) {
        // fillRange counts in 32-bit words, hence the division by 4.
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        // The last block is cut to what is left: for 5000 bytes one full block is generated, 5000
        // bytes of it are written, and left turns negative, which ends the loop.
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    }
}

/// A folder both this process and the test user on the host can use.
struct SharedDir {
    QTemporaryDir dir;
    // QTemporaryDir creates its folder for the owner alone; the shell on the host runs as another
    // user and must be able to read and write here.
    SharedDir() { ::chmod(QFile::encodeName(dir.path()).constData(), 0777); }
    QString path(const QString& name = {}) const { return name.isEmpty() ? dir.path() : dir.filePath(name); }
};

// Connects one session per test and answers the transfer's questions. gtest builds a new fixture
// for each test, so folders, lists and outcomes start empty. Members are destroyed in reverse
// order: the session goes before the peer it is connected to.
class SessionZmodemTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sz")).isEmpty())
            ORVANE_SKIP_OR_FAIL("lrzsz is not installed");
        ORVANE_START_PEER(peer);
        session = std::make_unique<test::ConnectedSession>(peer);
        model = session->model.get();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can rely on a
        // connected model with a ZMODEM engine.
        ASSERT_TRUE(waitUntil([&] { return model->status.value() == SessionStatus::Connected && model->zmodem(); }));
        zmodem = SessionZmodem::attach(model);
        // Records each name as the host offered it, then declines the file or accepts it into
        // downloads.
        QObject::connect(zmodem, &SessionZmodem::folderWanted, [this](ZmodemQuestion* q) {
            offered.append(q->offeredName());
            if (skipOffers.contains(q->offeredName()))
                q->cancel();
            else
                q->choose({downloads.path()});
        });
        // toSend is read when the question comes, not when the handler is connected; an empty list
        // answers as a cancelled picker does.
        QObject::connect(zmodem, &SessionZmodem::filesWanted, [this](ZmodemQuestion* q) { q->choose(toSend); });
        QObject::connect(zmodem, &SessionZmodem::finished, [this](ZmodemOutcome o, const QString&) { outcomes.append(o); });
    }

    /// Types `command` in `hostDir` and waits for the transfer to end.
    ZmodemOutcome run(const QString& command, int timeoutMs = 120000)
    {
        // Only an outcome added after this point counts, so the result of an earlier transfer is
        // not taken for this one.
        const qsizetype before = outcomes.size();
        // The folder is an absolute path, so it does not matter where an earlier command left the
        // shell.
        model->terminal().sendText(QStringLiteral("cd %1 && %2\r").arg(TermModel::shellQuote(hostDir.path()), command));
        // No outcome at all is also returned as TimedOut; a test that expects that value has to
        // look at the screen to tell the two apart.
        if (!waitUntil([&] { return outcomes.size() > before; }, timeoutMs))
            return ZmodemOutcome::TimedOut;
        return outcomes.last();
    }

    /// The shell answers again after a transfer.
    bool shellAnswers()
    {
        // The shell drops the empty pair of quotes and prints shell-is-back. The echoed command
        // line still has the quotes, so only real output matches.
        model->terminal().sendText(QStringLiteral("echo she''ll-is-back\r"));
        return waitUntil([&] { return model->terminal().bufferText().contains(QStringLiteral("shell-is-back")); });
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QStringList downloaded() const { return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden); }

    test::SshPeer peer;
    std::unique_ptr<test::ConnectedSession> session;
    // Not owned: it points into session and is valid only as long as session is.
    TermModel* model = nullptr;
    SessionZmodem* zmodem = nullptr;
    // The working folder of the commands run on the host.
    SharedDir hostDir;
    // Takes the received files and also holds the files picked for sending.
    SharedDir downloads;
    QStringList offered;
    QStringList skipOffers;
    QStringList toSend;
    QList<ZmodemOutcome> outcomes;
};

TEST_F(SessionZmodemTest, SzSavesEveryFileWholeUnderASafeName)
{
    struct Case {
        QString name;
        qint64 size;
    };
    const Case cases[] = {
        {QStringLiteral("empty"), 0},
        {QStringLiteral("one"), 1},
        {QStringLiteral("with space.txt"), 5000},
        {QStringLiteral("日志 ü.bin"), 70000},
        {QStringLiteral("big.bin"), 100 * 1024 * 1024},
    };
    QStringList args;
    for (const Case& c : cases) {
        writeRandom(hostDir.path(c.name), c.size, quint32(c.size));
        // Names with spaces or non-ASCII letters have to reach sz as single arguments.
        args << TermModel::shellQuote(c.name);
    }
    ASSERT_EQ(run(QStringLiteral("sz -q ") + args.join(QLatin1Char(' ')), 300000), ZmodemOutcome::Completed);
    for (const Case& c : cases)
        EXPECT_EQ(fileHash(downloads.path(c.name)), fileHash(hostDir.path(c.name))) << c.name.toStdString();
    // No temporary file is left behind.
    EXPECT_EQ(downloaded().size(), qsizetype(std::size(cases)));
    const QString screen = model->terminal().bufferText();
    EXPECT_TRUE(screen.contains(QStringLiteral("Received 日志 ü.bin"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("big.bin: 100.0%")));
    EXPECT_TRUE(shellAnswers());
}

// The lines about a file show the host's name with its control characters
// escaped: an ESC[31m in a name does not turn the terminal red.
TEST_F(SessionZmodemTest, TheLinesAboutAFileShowItsNameEscaped)
{
    // The ESC byte starts a terminal colour sequence. In the saved name only that byte is dropped
    // and "[31m" stays; on the screen it is spelled out as \x1b.
    const QString name = QStringLiteral("red\x1b[31mname");
    writeRandom(hostDir.path(name), 100, 3);
    // A glob, as an ESC typed into the shell's line would be read as a key.
    ASSERT_EQ(run(QStringLiteral("sz -q red*name")), ZmodemOutcome::Completed);
    EXPECT_EQ(fileHash(downloads.path(QStringLiteral("red[31mname"))), fileHash(hostDir.path(name)));
    const QString screen = model->terminal().bufferText();
    EXPECT_TRUE(screen.contains(QStringLiteral("Received red\\x1b[31mname"))) << screen.toStdString();
    EXPECT_FALSE(screen.contains(QLatin1Char('\x1b')));
}

TEST_F(SessionZmodemTest, AnOfferedPathKeepsOnlyItsLastSegmentAndNeverReplacesAFile)
{
    // The command changes into this folder so that ../app.log names the file one level up, in
    // hostDir.
    QDir(hostDir.path()).mkdir(QStringLiteral("sub"));
    ::chmod(QFile::encodeName(hostDir.path(QStringLiteral("sub"))).constData(), 0777);
    writeRandom(hostDir.path(QStringLiteral("app.log")), 1000, 1);
    QFile mine(downloads.path(QStringLiteral("app.log")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // sz -f offers the path as typed: "../app.log".
    ASSERT_EQ(run(QStringLiteral("cd sub && sz -q -f ../app.log")), ZmodemOutcome::Completed);
    // The question carries the path as offered; it is reduced to the last segment only for saving.
    EXPECT_EQ(offered, QStringList{QStringLiteral("../app.log")});
    QFile kept(downloads.path(QStringLiteral("app.log")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
    EXPECT_EQ(fileHash(downloads.path(QStringLiteral("app (1).log"))), fileHash(hostDir.path(QStringLiteral("app.log"))));
    EXPECT_TRUE(model->terminal().bufferText().contains(QStringLiteral("Received ../app.log (saved as app (1).log)")));
    EXPECT_FALSE(QFileInfo::exists(hostDir.path(QStringLiteral("app.log")) + QStringLiteral("/..")));
}

TEST_F(SessionZmodemTest, ASkippedFileIsNotWrittenAndTheBatchGoesOn)
{
    writeRandom(hostDir.path(QStringLiteral("a")), 3000, 2);
    writeRandom(hostDir.path(QStringLiteral("b")), 3000, 3);
    // Cancelling the question for one file skips that file alone; the batch still ends as
    // Completed.
    skipOffers << QStringLiteral("a");
    ASSERT_EQ(run(QStringLiteral("sz -q a b")), ZmodemOutcome::Completed);
    EXPECT_EQ(downloaded(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(fileHash(downloads.path(QStringLiteral("b"))), fileHash(hostDir.path(QStringLiteral("b"))));
}

TEST_F(SessionZmodemTest, RzReceivesEveryPickedFileWhole)
{
    struct Case {
        QString name;
        qint64 size;
    };
    const Case cases[] = {
        {QStringLiteral("empty"), 0},
        {QStringLiteral("one"), 1},
        {QStringLiteral("with space é.txt"), 9000},
        {QStringLiteral("big.bin"), 100 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        writeRandom(downloads.path(c.name), c.size, quint32(c.size) + 5);
        toSend << downloads.path(c.name);
    }
    ASSERT_EQ(run(QStringLiteral("rz -q"), 300000), ZmodemOutcome::Completed);
    for (const Case& c : cases) {
        // rz may still be writing when the sending side has finished, so the full size is waited
        // for before hashing.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(hostDir.path(c.name)).size() == c.size; }));
        EXPECT_EQ(fileHash(hostDir.path(c.name)), fileHash(downloads.path(c.name))) << c.name.toStdString();
    }
    EXPECT_TRUE(shellAnswers());
}

TEST_F(SessionZmodemTest, AResumedSendCountsFromWhereTheHostsCopyEnds)
{
    constexpr qint64 size = 8 * 1024 * 1024;
    // With 5 of 8 MiB held, 3 MiB are left to send and progress is measured over those 3 MiB: half
    // way is 1.5 MiB past this point, 6.5 MiB into the file.
    constexpr qint64 held = 5 * 1024 * 1024;
    writeRandom(downloads.path(QStringLiteral("resumed.bin")), size, 77);
    {
        // The host already holds the first part of it.
        QFile whole(downloads.path(QStringLiteral("resumed.bin")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile part(hostDir.path(QStringLiteral("resumed.bin")));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(whole.read(held));
        // Closing flushes the first part to disk before rz looks at its size.
        part.close();
        const QFileInfo home(test::SshTestUser::get().home);
        // The part was created by this process; it is given to the owner of the test user's home
        // folder so that rz can append to it.
        ASSERT_EQ(::chown(QFile::encodeName(part.fileName()).constData(), home.ownerId(), home.groupId()), 0);
    }
    toSend << downloads.path(QStringLiteral("resumed.bin"));
    QList<qint64> starts;
    // Notes each new starting point while a transfer has a name; the idle value has none and is
    // passed over. A single entry then means the display did not begin at 0 and jump later.
    QObject::connect(&zmodem->transfer, &platform::ObservableBase::changed, [&] {
        const ZmodemTransfer t = zmodem->transfer.value();
        if (!t.name.isEmpty() && (starts.isEmpty() || starts.last() != t.start))
            starts << t.start;
    });
    // The -r flag makes rz resume from the part it already holds.
    ASSERT_EQ(run(QStringLiteral("rz -q -r")), ZmodemOutcome::Completed);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(hostDir.path(QStringLiteral("resumed.bin"))).size() == size; }))
        << QDir(hostDir.path()).entryList(QDir::Files).join(' ').toStdString() << " "
        << QFileInfo(hostDir.path(QStringLiteral("resumed.bin"))).size();
    EXPECT_EQ(fileHash(hostDir.path(QStringLiteral("resumed.bin"))), fileHash(downloads.path(QStringLiteral("resumed.bin"))));
    EXPECT_EQ(starts, QList<qint64>{held}) << "counted from the host's copy";
    // The terminal's line counts the 3 MiB sent, not the 8 MiB file.
    EXPECT_EQ(SessionZmodem::progressLine(QStringLiteral("f"), held + 1536 * 1024, size, held), QStringLiteral("\r\x1b[Kf: 50.0%"));
    EXPECT_TRUE(model->terminal().bufferText().contains(QStringLiteral("resumed.bin: 100.0%")));
    EXPECT_TRUE(shellAnswers());
}

TEST_F(SessionZmodemTest, CancellingTheFilePickerSendsNothing)
{
    // With nothing picked, the exchange ends normally, so the outcome is Completed and not an
    // abort.
    toSend.clear();
    ASSERT_EQ(run(QStringLiteral("rz -q")), ZmodemOutcome::Completed);
    EXPECT_TRUE(QDir(hostDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(shellAnswers());
}

TEST_F(SessionZmodemTest, WhatIsTypedAsATransferEndsReachesTheShell)
{
    // sz and rz read their input in blocks and flush the terminal's input
    // as they exit: a command sent right behind the last frames used to be
    // swallowed with them, and the shell never ran it.
    writeRandom(hostDir.path(QStringLiteral("down")), 4000, 4);
    writeRandom(downloads.path(QStringLiteral("up")), 4000, 5);
    toSend << downloads.path(QStringLiteral("up"));
    int ends = 0;
    // Qt calls slots in the order they were connected, so the fixture has already stored the
    // outcome. The text is sent inside the signal, at the moment the transfer ends.
    QObject::connect(zmodem, &SessionZmodem::finished, [&] {
        ++ends;
        // The shell does the sum: the first end types 1*1000+7 and prints typed-1007. The echoed
        // command does not contain that text, and every end has a number of its own.
        model->terminal().sendText(QStringLiteral("echo typed-$((%1*1000+7))\r").arg(ends));
    });
    for (int round = 0; round < 5; ++round) {
        // The -y flag lets rz overwrite the file, as every round sends the same name.
        for (const QString& command : {QStringLiteral("sz -q down"), QStringLiteral("rz -q -y")}) {
            ASSERT_EQ(run(command), ZmodemOutcome::Completed) << round << " " << command.toStdString();
            const QString ran = QStringLiteral("typed-%1").arg(ends * 1000 + 7);
            ASSERT_TRUE(waitUntil([&] { return model->terminal().bufferText().contains(ran); }, 15000))
                << round << " " << command.toStdString() << "\n" << model->terminal().bufferText().right(1500).toStdString();
            // Without this the next round would save its file as "down (1)" beside the old one.
            QFile::remove(downloads.path(QStringLiteral("down")));
        }
    }
    EXPECT_EQ(fileHash(hostDir.path(QStringLiteral("up"))), fileHash(downloads.path(QStringLiteral("up"))));
}

TEST_F(SessionZmodemTest, FiveCtrlCAbortAndLeaveNoFile)
{
    // Large enough to be still under way when the handler below steps in after 4 MiB.
    writeRandom(hostDir.path(QStringLiteral("big.bin")), 200 * 1024 * 1024, 9);
    QObject::connect(zmodem, &SessionZmodem::progressed, [this](const QString&, qint64 position, qint64) {
        // The check on active keeps Ctrl-C from being typed into the shell once the transfer is
        // over.
        if (position > 4 * 1024 * 1024 && zmodem->active.value()) {
            for (int i = 0; i < 5; ++i)
                model->terminal().sendText(QStringLiteral("\x03"));
        }
    });
    EXPECT_EQ(run(QStringLiteral("sz -q big.bin")), ZmodemOutcome::AbortedByUser);
    EXPECT_TRUE(waitUntil([&] { return downloaded().isEmpty(); }));
    EXPECT_TRUE(model->terminal().bufferText().contains(QStringLiteral("aborted; back to the shell")));
    // U+FFFD stands for bytes that did not decode, here file data that spilled onto the screen.
    // The shell is asked only once none is left in the buffer.
    EXPECT_TRUE(waitUntil([&] { return !model->terminal().bufferText().contains(QChar(0xfffd)) && shellAnswers(); }, 120000));
}

TEST_F(SessionZmodemTest, CancelEndsATransferEitherWayAndGivesTheShellBack)
{
    constexpr qint64 size = 200 * 1024 * 1024;
    writeRandom(hostDir.path(QStringLiteral("down.bin")), size, 12);
    writeRandom(downloads.path(QStringLiteral("up.bin")), size, 13);
    toSend << downloads.path(QStringLiteral("up.bin"));
    ZmodemTransfer seen;
    QObject::connect(zmodem, &SessionZmodem::progressed, [&](const QString&, qint64, qint64) {
        // Once a rate has been measured, as a user would watch it.
        if (zmodem->active.value() && zmodem->transfer.value().bytesPerSecond > 0) {
            // Copied before cancel(), because the published transfer goes back to its default
            // value when the transfer ends.
            seen = zmodem->transfer.value();
            zmodem->cancel();
        }
    });
    struct Case {
        QString command;
        bool sending;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("sz -q down.bin"), false, QStringLiteral("down.bin")},
        {QStringLiteral("rz -q -y"), true, QStringLiteral("up.bin")},
    };
    auto count = [&](const QString& text) { return model->terminal().bufferText().count(text); };
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.command.toStdString());
        // Cleared so that the second case cannot pass on what the first one saw.
        seen = {};
        ASSERT_EQ(run(c.command), ZmodemOutcome::AbortedByUser);
        EXPECT_EQ(seen.sending, c.sending);
        EXPECT_EQ(seen.name, c.name);
        EXPECT_EQ(seen.size, size);
        // Together with the next check this shows that the cancel came in mid-file.
        EXPECT_GT(seen.position, 0);
        EXPECT_LT(seen.position, size);
        EXPECT_EQ(zmodem->transfer.value(), ZmodemTransfer{});
        EXPECT_FALSE(zmodem->active.value());
        // Nothing half-received is left: only the file picked for sending.
        EXPECT_EQ(downloaded(), QStringList{QStringLiteral("up.bin")});
        // The buffer keeps the text of earlier cases, so the messages are counted: 1 after the
        // first case, 2 after the second.
        EXPECT_EQ(count(QStringLiteral("aborted; back to the shell")), i + 1);
        // shellAnswers() would be satisfied by the first case's output, so the replies are counted
        // here instead.
        model->terminal().sendText(QStringLiteral("echo she''ll-is-back\r"));
        EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("shell-is-back")) == i + 1; }, 120000))
            << model->terminal().bufferText().right(1500).toStdString();
    }
}

TEST_F(SessionZmodemTest, ASenderThatDiesMidFileTimesOutAndLeavesNoFile)
{
    writeRandom(hostDir.path(QStringLiteral("big.bin")), 200 * 1024 * 1024, 10);
    bool stopped = false;
    QObject::connect(zmodem, &SessionZmodem::progressed, [&](const QString&, qint64 position, qint64) {
        if (position > 4 * 1024 * 1024 && !stopped) {
            // Set before the kill, so that further progress reports do not send it again.
            stopped = true;
            // Runs beside the shell, which is busy with sz. The command started below writes its
            // own PID to sz.pid and then becomes sz through exec, so the file names the sender.
            // KILL leaves sz no chance to announce its end.
            model->exec(QStringLiteral("kill -KILL $(cat %1)").arg(TermModel::shellQuote(hostDir.path(QStringLiteral("sz.pid")))),
                        [](const QString&, const QString&) {});
        }
    });
    // Nothing more comes: the engine gives up after its time-out.
    EXPECT_EQ(run(QStringLiteral("sh -c 'echo $$ > sz.pid; exec sz -q big.bin'")), ZmodemOutcome::TimedOut);
    // This line comes from the transfer itself and so rules out that run() merely gave up waiting.
    EXPECT_TRUE(model->terminal().bufferText().contains(QStringLiteral("no progress for 30 s")));
    EXPECT_TRUE(downloaded().isEmpty());
    EXPECT_TRUE(shellAnswers());
}

TEST_F(SessionZmodemTest, ALinkThatDropsEndsTheTransferAndTheSessionReconnects)
{
    writeRandom(hostDir.path(QStringLiteral("big.bin")), 200 * 1024 * 1024, 11);
    bool killed = false;
    QObject::connect(zmodem, &SessionZmodem::progressed, [&](const QString&, qint64 position, qint64) {
        if (position > 4 * 1024 * 1024 && !killed) {
            // The peer must be killed only once, though progress may be reported again before the
            // loss is noticed.
            killed = true;
            peer.kill();
        }
    });
    EXPECT_EQ(run(QStringLiteral("sz -q big.bin")), ZmodemOutcome::LinkLost);
    EXPECT_TRUE(downloaded().isEmpty());
    // After the loss the engine may be gone or merely idle; both are accepted.
    EXPECT_FALSE(model->zmodem() && model->zmodem()->active());
    ASSERT_TRUE(waitUntil([&] { return model->status.value() == SessionStatus::Disconnected; }));
    ORVANE_START_PEER(peer);
    // A second session on the restarted server; model still points to the first one, which stays
    // disconnected.
    test::ConnectedSession again(peer);
    ASSERT_TRUE(waitUntil([&] { return again.model->status.value() == SessionStatus::Connected; }));
}

TEST(SessionZmodemNames, OfferedNamesAreReducedToASafeLastSegment)
{
    // Both kinds of slash separate segments, and a last segment that is empty, "." or ".." gives
    // an empty name. U+202E reverses the text after it, so the fifth name would be displayed as if
    // it ended in .txt; the character is removed.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("logs/app.log"), QStringLiteral("app.log")},
        {QStringLiteral("..\\..\\win.ini"), QStringLiteral("win.ini")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("a\x1b[31mb\r\n"), QStringLiteral("a[31mb")},
        {QStringLiteral("report\u202Etxt.exe"), QStringLiteral("reporttxt.exe")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("x/."), QString()},
        {QStringLiteral("dir/"), QString()},
        {QString(), QString()},
    };
    for (const auto& [offered, safe] : cases)
        EXPECT_EQ(SessionZmodem::safeName(offered), safe) << offered.toStdString();
    // 425 of 1000 is 42.5 %. The line starts with a carriage return and an erase sequence, so each
    // one replaces the line before it.
    EXPECT_EQ(SessionZmodem::progressLine(QStringLiteral("f"), 425, 1000), QStringLiteral("\r\x1b[Kf: 42.5%"));
    // An empty file counts as complete, which avoids dividing by its size of zero.
    EXPECT_EQ(SessionZmodem::progressLine(QStringLiteral("f"), 0, 0), QStringLiteral("\r\x1b[Kf: 100.0%"));
}

TEST(SessionZmodemNames, AFreeNameGoesBeforeTheExtension)
{
    QTemporaryDir dir;
    // Both a.tar.gz and its first numbered variant exist, so the search has to go on to 2.
    for (const char* name : {"a.tar.gz", "a (1).tar.gz", "noext", ".hidden"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The number goes before the first dot, which keeps .tar.gz together.
    EXPECT_EQ(QFileInfo(SessionZmodem::freePath(dir.path(), QStringLiteral("a.tar.gz"))).fileName(), QStringLiteral("a (2).tar.gz"));
    EXPECT_EQ(QFileInfo(SessionZmodem::freePath(dir.path(), QStringLiteral("noext"))).fileName(), QStringLiteral("noext (1)"));
    // A leading dot does not start an extension, so the number goes at the end.
    EXPECT_EQ(QFileInfo(SessionZmodem::freePath(dir.path(), QStringLiteral(".hidden"))).fileName(), QStringLiteral(".hidden (1)"));
    // A name that is not taken comes back unchanged.
    EXPECT_EQ(QFileInfo(SessionZmodem::freePath(dir.path(), QStringLiteral("new"))).fileName(), QStringLiteral("new"));
}

} // namespace
} // namespace orvane::core
