// The session log: clearing sequences become marker lines with the text
// around them kept, a log is continued, written text reaches the disk
// within a second, and the viewer's names come from the file names.
#include "core/logic/term/cast_file.h"
#include "core/logic/term/term_log_manager.h"
#include "core/logic/term/term_recorder.h"
#include "platform/paths/standard_dirs.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orvane::core {
namespace {

// Builds the text expected in place of a clearing sequence. The caller passes the sequence in its
// visible form, a backslash and x1b spelled out, because the log shows it as text and no longer
// holds the escape itself.
QString marker(const QString& shown)
{
    return QStringLiteral("\n\u23F9\uFE0F ---- 清屏/重置命令触发（检测到控制序列: ") + shown + QStringLiteral("）----\n\n");
}

// Points the documents folder at a temporary directory for the length of each test, so logs are
// written there and not among the user's documents. The override is static and outlives the
// fixture object, so TearDown has to replace it before the directory member is destroyed.
class TermRecorderTest : public testing::Test {
protected:
    void SetUp() override { platform::StandardDirs::overrideDocumentsDir(documents.path()); }
    void TearDown() override { platform::StandardDirs::overrideDocumentsDir(QString()); }
    // Reads from disk through a handle of its own, so it sees what the recorder has flushed. A
    // file that cannot be opened reads as empty, the same as one with nothing in it.
    QByteArray read(const TermRecorder& r)
    {
        QFile file(r.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir documents;
};

TEST_F(TermRecorderTest, ClearingSequencesBecomeMarkersAndTheTextAroundStays)
{
    // Colour changes and the ?2004h mode switch pass through untouched, while 2J, H, f with a
    // position and the ESC c reset are replaced. Each sequence gets its own marker, so 2J followed
    // directly by H gives two in a row.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain \x1b[31mred\x1b[0m\r\n"), QStringLiteral("plain \x1b[31mred\x1b[0m\r\n")},
        {QStringLiteral("before\x1b[2J\x1b[Hafter"),
         QStringLiteral("before") + marker(QStringLiteral("\\x1b[2J")) + marker(QStringLiteral("\\x1b[H")) + QStringLiteral("after")},
        {QStringLiteral("a\x1b" "cb"), QStringLiteral("a") + marker(QStringLiteral("\\x1bc")) + QStringLiteral("b")},
        {QStringLiteral("\x1b[12;40f\x1b[?2004h"), marker(QStringLiteral("\\x1b[12;40f")) + QStringLiteral("\x1b[?2004h")},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(TermRecorder::withMarkers(text), written) << text.toStdString();
}

TEST_F(TermRecorderTest, ALogIsContinuedAndReachesTheDiskWithinASecond)
{
    {
        TermRecorder first(QStringLiteral("20240501093015-127.0.0.21"));
        QString error;
        ASSERT_TRUE(first.start(&error)) << error.toStdString();
        first.write(QStringLiteral("one\r\n"));
        // Stopping closes the log for this recorder: the write that follows is ignored, which the
        // exact comparison further down confirms.
        first.stop();
        first.write(QStringLiteral("dropped after stop"));
    }
    // The same name leads to the same file, and starting must append to it: the text of the first
    // recorder is expected in front of the new line.
    TermRecorder second(QStringLiteral("20240501093015-127.0.0.21"));
    QString error;
    ASSERT_TRUE(second.start(&error));
    second.write(QStringLiteral("two ü\r\n"));
    // Still open: the periodic flush puts it on disk.
    EXPECT_TRUE(test::waitUntil([&] { return read(second) == QByteArray("one\r\ntwo \xc3\xbc\r\n"); }, 2500));
    // Continuing must not have made a second log beside the first.
    EXPECT_EQ(QDir(TermLogManager::logDir()).entryList({QStringLiteral("*.log")}, QDir::Files).size(), 1);
}

TEST_F(TermRecorderTest, OutputBytesAreWrittenAsTheirTextWouldBe)
{
    // Each chunk is decoded on its own, whichever way it takes.
    const QByteArray chunks[] = {
        QByteArray("plain text\r\n"),
        QByteArray("\xe6\x97\xa5\xe5\xbf\x97 \x1b[31mred\x1b[0m"),
        QByteArray("before\x1b[2J\x1b[Hafter"),
        QByteArray("cut \xe6\x97"),
        QByteArray("\xa5 malformed \xff\xfe"),
        QByteArray(300 * 1024, 'x'),
        QByteArray("tail"),
    };
    // The bytes overload has to produce the same log as decoding each chunk by itself and passing
    // it through withMarkers. The character cut between the fourth and fifth chunks therefore ends
    // up as replacement characters in the log, unlike in the timing file, which joins it. The
    // chunk of 300 * 1024 = 307200 bytes is followed by a short one, so text lost or moved around
    // a large write would show.
    TermRecorder recorder(QStringLiteral("20240501093015-127.0.0.22"));
    QString error;
    ASSERT_TRUE(recorder.start(&error)) << error.toStdString();
    QByteArray expected;
    for (const QByteArray& chunk : chunks) {
        recorder.write(chunk.constData(), chunk.size());
        expected += TermRecorder::withMarkers(QString::fromUtf8(chunk)).toUtf8();
    }
    // Stopped before reading, so the comparison does not depend on the periodic flush.
    recorder.stop();
    EXPECT_EQ(read(recorder), expected);
}

TEST_F(TermRecorderTest, AFolderThatCannotBeMadeIsReported)
{
    // The log folder lies below this path, and a directory cannot be made where a plain file
    // stands. start() then has to return false with a reason and leave the recorder closed.
    QFile blocker(documents.filePath(QStringLiteral("Orvane")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    TermRecorder recorder(QStringLiteral("x-1"));
    QString error;
    EXPECT_FALSE(recorder.start(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(recorder.isOpen());
}

TEST_F(TermRecorderTest, TheLogListIsNewestFirstAndNamesAreShownAsTheViewerDoes)
{
    for (const char* name : {"20240501093015-a.log", "20250101000000-b.log", "notes.txt", "short-x.log"}) {
        // No recorder is started in this test, so the folder has to be made here; mkpath also
        // succeeds when it already exists.
        QDir().mkpath(TermLogManager::logDir());
        QFile f(QDir(TermLogManager::logDir()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const QString& path : TermLogManager::getLogFiles())
        names << QFileInfo(path).fileName();
    // notes.txt is left out by its suffix. The order expected is descending by name, where letters
    // sort above digits, so the name without a time stamp comes first.
    EXPECT_EQ(names, (QStringList{"short-x.log", "20250101000000-b.log", "20240501093015-a.log"}));

    struct Case {
        QString file, title, subtitle;
    };
    // A name that starts with fourteen digits gets them as a date and time for its title; others
    // show the whole file name. The subtitle is the part after the first dash, up to the next dash
    // or the .log suffix: my-host.example gives my, and a name without a dash gives nothing.
    const Case cases[] = {
        {"20240501093015-127.0.0.10.log", "2024-05-01 09:30:15", "127.0.0.10"},
        {"20240501093015-my-host.example.log", "2024-05-01 09:30:15", "my"},
        {"short-x.log", "short-x.log", "x"},
        {"nodash.log", "nodash.log", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TermLogManager::title(c.file), c.title);
        EXPECT_EQ(TermLogManager::subtitle(c.file), c.subtitle);
    }
    // Marker lines end in bare line breaks; replayed, they return to the first column.
    EXPECT_EQ(TermLogManager::forReplay(QStringLiteral("a\nb\r\nc\n")), QStringLiteral("a\r\nb\r\nc\r\n"));
    // An address never leads the log out of its folder.
    EXPECT_EQ(TermLogManager::logName(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15)), QStringLiteral("../../etc\n")),
              QStringLiteral("20240501093015-.._.._etc_"));
}

// Like the fixture's read(), but for a path of the caller's choice, since read() is tied to the
// log and cannot reach the timing file. It too returns an empty array when the file cannot be
// opened.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(TermRecorderTest, TheTimingFileHoldsTheOutputAsSentWithItsSizes)
{
    // The log turns the cursor moves of a redraw into marker lines; the
    // timing file keeps them, so a replay shows the screen as it was.
    const QByteArray chunks[] = {
        QByteArray("progress 10%\rprogress 99%\r\n"),
        QByteArray("\x1b[2J\x1b[H\x1b[5;10Htop line \xe6\x97"),
        QByteArray("\xa5\r\n"),
    };
    TermRecorder recorder(QStringLiteral("20240501093015-127.0.0.23"));
    QString error;
    ASSERT_TRUE(recorder.start(&error, 132, 43)) << error.toStdString();
    EXPECT_EQ(recorder.castPath(), TermLogManager::castPath(recorder.path()));
    QByteArray sent;
    // The second chunk ends after two bytes of a three-byte character and the third begins with
    // its last byte. The timing file has to put them together again for the replay to equal what
    // was sent.
    for (const QByteArray& chunk : chunks) {
        recorder.write(chunk.constData(), chunk.size());
        sent += chunk;
    }
    recorder.resize(100, 30);
    // Goes through the text overload, so both ways of writing must feed the same timing file in
    // order.
    recorder.write(QStringLiteral("after resize\r\n"));
    sent += "after resize\r\n";
    recorder.stop();

    const std::optional<CastRecording> cast = readCast(readFile(recorder.castPath()), &error);
    ASSERT_TRUE(cast.has_value()) << error.toStdString();
    EXPECT_EQ(cast->width, 132);
    EXPECT_EQ(cast->height, 43);
    QByteArray replayed;
    double previous = 0;
    int resizes = 0;
    for (const CastEvent& event : cast->events) {
        EXPECT_GE(event.time, previous);
        previous = event.time;
        if (event.kind == CastEvent::Kind::Resize) {
            ++resizes;
            EXPECT_EQ(event.cols, 100);
            EXPECT_EQ(event.rows, 30);
            // Pins the place of the resize in the stream: by now the replay must hold what was
            // sent before it, which is all but the 14 bytes of the last write.
            EXPECT_EQ(replayed, QByteArray(sent).chopped(int(qstrlen("after resize\r\n"))));
        } else {
            replayed += event.data;
        }
    }
    // The starting size belongs in the header and adds no event. The count also proves that the
    // checks in the resize branch ran.
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(replayed, sent);
    // The log itself is written as it always was.
    EXPECT_TRUE(read(recorder).contains(marker(QStringLiteral("\\x1b[5;10H")).toUtf8()));
}

TEST_F(TermRecorderTest, AContinuedLogContinuesItsTimingAndAForeignFileIsLeftAlone)
{
    const QString name = QStringLiteral("20240501093015-127.0.0.24");
    QString error;
    {
        TermRecorder first(name);
        ASSERT_TRUE(first.start(&error, 80, 24));
        first.write(QStringLiteral("one"));
        first.stop();
    }
    TermRecorder second(name);
    // The header already in the file says 80x24 and stays, so the new size has to be recorded as a
    // resize event between the two outputs.
    ASSERT_TRUE(second.start(&error, 90, 25));
    second.write(QStringLiteral("two"));
    second.stop();
    const std::optional<CastRecording> cast = readCast(readFile(second.castPath()), &error);
    ASSERT_TRUE(cast.has_value()) << error.toStdString();
    // An assertion, because the lines below index the list and must not run past its end.
    ASSERT_EQ(cast->events.size(), 3);
    EXPECT_EQ(cast->events[0].data, "one");
    EXPECT_EQ(cast->events[1].kind, CastEvent::Kind::Resize);
    EXPECT_EQ(cast->events[1].cols, 90);
    // The second recorder's clock may not start again from zero, or its events would run
    // backwards. They come at least a second after the last one in the file: if "one" was at 0.2,
    // the resize is at 1.2 or later.
    EXPECT_GE(cast->events[1].time, cast->events[0].time + 1.0) << "resumes after the last event";
    EXPECT_EQ(cast->events[2].data, "two");

    // A file of that name that is not a timing file is never overwritten;
    // the log is still recorded.
    const QString other = QStringLiteral("20240501093015-127.0.0.25");
    QDir().mkpath(TermLogManager::logDir());
    // Built by hand, since the file must be in place before the recorder with that name starts.
    // The inner block closes it, so its bytes are on disk by then.
    const QString castFile = QDir(TermLogManager::logDir()).filePath(other + QStringLiteral(".cast"));
    {
        QFile foreign(castFile);
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.write("the user's own notes\n");
    }
    TermRecorder third(other);
    // Start succeeds although the timing file cannot be used: the log does not depend on it.
    ASSERT_TRUE(third.start(&error, 80, 24)) << error.toStdString();
    third.write(QStringLiteral("three"));
    third.stop();
    EXPECT_EQ(readFile(castFile), "the user's own notes\n");
    EXPECT_EQ(read(third), "three");
}

} // namespace
} // namespace orvane::core
