// The log viewer lists the recordings newest first with their time and
// address, and replays the chosen one with its colours; a log that cannot
// be read leaves the replay as it was.
#include "core/i18n/messages.h"
#include "core/logic/term/cast_file.h"
#include "core/logic/term/cast_player.h"
#include "core/logic/term/term_log_manager.h"
#include "platform/paths/standard_dirs.h"
#include "platform/terminal/terminal_emulator.h"
#include "view/desktop/term/term_log/term_log.h"
#include "view/desktop/term/widget/terminal_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTemporaryDir>

namespace orvane::view {
namespace {

// Gives each test its own temporary documents directory, so the viewer lists just the logs the
// test wrote. Tests write their files first and then show a viewer.
class TermLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The override has to come before logDir() is asked for, as the log directory is looked up
        // below the documents directory.
        platform::StandardDirs::overrideDocumentsDir(documents.path());
        QDir().mkpath(core::TermLogManager::logDir());
    }
    // The override is static and would outlive this fixture, still naming a directory that
    // QTemporaryDir removes when the fixture is destroyed.
    void TearDown() override { platform::StandardDirs::overrideDocumentsDir(QString()); }
    // Writes one file into the log directory and returns its full path, the form that select()
    // takes. The QFile closes as it goes out of scope, so the content is on disk before the caller
    // goes on.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(core::TermLogManager::logDir()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QTemporaryDir documents;
};

TEST_F(TermLogTest, ListsNewestFirstAndReplaysTheChosenLog)
{
    const QString older = write(QStringLiteral("20240501093015-127.0.0.10.log"), "old\r\n");
    write(QStringLiteral("20250102030405-web-01.log"), "\x1b[31mred\x1b[0m text\r\nsecond line\r\n");
    TermLog viewer;
    viewer.resize(1100, 700);  // the replay terminal takes its size from the view
    viewer.show();
    // Handles the pending show and resize events, so the view has its real size before a log is
    // replayed into it.
    QCoreApplication::processEvents();
    // An assertion and not an expectation, because item(0) and item(1) are dereferenced below and
    // are null in a shorter list.
    ASSERT_EQ(viewer.list()->count(), 2);
    EXPECT_EQ(viewer.list()->item(0)->text(), QStringLiteral("2025-01-02 03:04:05"));
    EXPECT_EQ(viewer.list()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("web"));
    EXPECT_EQ(viewer.list()->item(1)->text(), QStringLiteral("2024-05-01 09:30:15"));
    EXPECT_EQ(viewer.list()->item(1)->data(Qt::UserRole + 1).toString(), QStringLiteral("127.0.0.10"));

    // An item keeps the log's path under Qt::UserRole and its address under the role after it.
    // selectedLog() gives back the bare file name, not that path.
    ASSERT_TRUE(viewer.select(viewer.list()->item(0)->data(Qt::UserRole).toString()));
    EXPECT_EQ(viewer.selectedLog(), QStringLiteral("20250102030405-web-01.log"));
    platform::TerminalEmulator& replay = viewer.replay();
    // Finds the first row whose whole text equals the given one, or -1 if there is none. The rows
    // run over all lines of the replay, so a caller need not know where the output starts.
    auto rowOf = [&](const QString& text) {
        for (qint64 row = 0; row < replay.lineCount(); ++row) {
            if (replay.lineText(row) == text)
                return row;
        }
        return qint64(-1);
    };
    const qint64 red = rowOf(QStringLiteral("red text"));
    ASSERT_GE(red, 0) << replay.bufferText().toStdString();
    EXPECT_EQ(rowOf(QStringLiteral("second line")), red + 1);
    // In "red text" cell 0 is the "r" and cell 4 the "t" after the space, one on each side of the
    // colour reset. The size is asserted first because both cells are indexed.
    const auto& cells = replay.screen().line(std::size_t(red)).cells;
    ASSERT_GT(cells.size(), 4u);
    EXPECT_NE(cells[0].fg, cells[4].fg);  // "red" in red, " text" in the default colour

    // Choosing another clears the replay first.
    ASSERT_TRUE(viewer.select(older));
    EXPECT_GE(rowOf(QStringLiteral("old")), 0);
    EXPECT_LT(rowOf(QStringLiteral("red text")), 0);

    // A log gone meanwhile leaves the replay as it was.
    QFile::remove(older);
    // The file is removed while its text is on the screen. select() has to report the failure
    // before it clears the replay, or the "old" row would be lost.
    EXPECT_FALSE(viewer.select(older));
    EXPECT_GE(rowOf(QStringLiteral("old")), 0);
}

// A recording of a prompt whose colour sequence has more parameters than
// libvterm holds replays with its colours.
TEST_F(TermLogTest, ARecordingOfAHostileColourSequenceReplays)
{
    // The first sequence holds 18 parameters, with the two RGB colours at the end, so cutting the
    // list short would lose the background first. The last line wraps "hidden" in an application
    // program command, from ESC _ to ESC \, which a terminal swallows: just "after" may appear.
    const QString path = write(QStringLiteral("20250102030405-web-01.log"),
                               "\x1b[0;1;2;3;4;5;7;9;38;2;10;20;30;48;2;40;50;60muser@web\x1b[m:~$ ls\r\n"
                               "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1mbold\x1b[m\r\n"
                               "\x1b_hidden\x1b\\after\r\n");
    TermLog viewer;
    viewer.resize(1100, 700);
    viewer.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(viewer.select(path));
    platform::TerminalEmulator& replay = viewer.replay();
    qint64 prompt = -1;
    // Stops at the first match, and the rows after it are then addressed relative to the prompt.
    for (qint64 row = 0; row < replay.lineCount() && prompt < 0; ++row) {
        if (replay.lineText(row) == QStringLiteral("user@web:~$ ls"))
            prompt = row;
    }
    ASSERT_GE(prompt, 0) << replay.bufferText().toStdString();
    const auto& cells = replay.screen().line(std::size_t(prompt)).cells;
    EXPECT_EQ(cells[0].fg, platform::CellColor::rgb(10, 20, 30));
    EXPECT_EQ(cells[0].bg, platform::CellColor::rgb(40, 50, 60));
    EXPECT_TRUE(cells[0].attrs & platform::AttrBold);
    // "user@web" fills cells 0 to 7 and the reset follows it, so cell 9, the "~", has to be back
    // on the default background.
    EXPECT_TRUE(cells[9].bg.isDefault()); // ":~$ ls" after the reset
    EXPECT_EQ(replay.lineText(prompt + 1), QStringLiteral("bold"));
    EXPECT_TRUE(replay.screen().line(std::size_t(prompt + 1)).cells[0].attrs & platform::AttrBold);
    EXPECT_EQ(replay.lineText(prompt + 2), QStringLiteral("after"));
}

} // namespace
} // namespace orvane::view

namespace orvane::view {
namespace {

TEST_F(TermLogTest, MarkerLinesReadInTheInterfacesLanguage)
{
    // The doubled backslash puts the characters \x1b[2J into the log as plain text, not as an
    // escape sequence, so replaying the marker does not clear the screen.
    const QString path = write(QStringLiteral("20250102030405-web-01.log"),
                               QStringLiteral("before\n\u23F9\uFE0F ---- 清屏/重置命令触发（检测到控制序列: \\x1b[2J）----\n\nafter\n").toUtf8());
    TermLog viewer;
    viewer.resize(1100, 700);
    viewer.show();
    QCoreApplication::processEvents();
    // Messages is one instance for the whole process. The marker is translated when a log is
    // chosen, which is why the same path is selected again after each change of language.
    core::Messages::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(viewer.select(path));
    const QString english = viewer.replay().bufferText();
    EXPECT_TRUE(english.contains(QStringLiteral("---- Screen cleared or reset (control sequence: \\x1b[2J) ----"))) << english.toStdString();
    EXPECT_FALSE(english.contains(QStringLiteral("清屏")));
    core::Messages::instance().setLocale(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_TRUE(viewer.select(path));
    EXPECT_TRUE(viewer.replay().bufferText().contains(QStringLiteral("清屏/重置命令触发")));
}

} // namespace
} // namespace orvane::view

namespace orvane::view {
namespace {

// A recording with its timing file: a progress line redrawn with "\r", a
// cursor move, then the end a second later.
QByteArray timedRecording()
{
    // One encoder writes all the events. Their times are seconds from the start of the recording:
    // 0, 1 and 2, which makes it two seconds long.
    core::CastEncoder encoder;
    QByteArray cast = core::CastEncoder::header(60, 12, 1700000000, QStringLiteral("t"));
    cast += encoder.output(0, "progress 10%\rprogress 99%\r\nready\r\n");
    // The cursor address counts from 1: row 6, column 20. On the screen that is row(5), with 19
    // blanks before "moved".
    cast += encoder.output(1.0, "\x1b[6;20Hmoved");
    cast += encoder.output(2.0, "\r\nlast\r\n");
    return cast;
}

// Pairs a log with a timing file and replaces the player's clock by the field ms, so the tests
// choose the time and never wait for it. A test calls startPlaying() first and then moves on with
// at().
class TimedTermLogTest : public TermLogTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since write() needs the redirected directory. The viewer is a
        // member and so already constructed here, but it is shown after both files exist.
        TermLogTest::SetUp();
        // The log holds the marker lines; the viewer plays the timing file.
        log = write(QStringLiteral("20250102030405-web-01.log"), "ignored when the timing file is there\r\n");
        // The same base name with the ending .cast ties the timing file to its log. The log is the
        // one that gets selected.
        write(QStringLiteral("20250102030405-web-01.cast"), timedRecording());
        viewer.resize(1100, 700);
        viewer.show();
        QCoreApplication::processEvents();
    }
    void startPlaying()
    {
        ASSERT_TRUE(viewer.select(log));
        // Set after select(), which has already started the player. From here on time moves when
        // ms does.
        viewer.player().setClock([this] { return ms; });
    }
    // Sets the clock and advances the player by hand, so all output due by then is in the terminal
    // on return. The value is an absolute time in milliseconds, not a step.
    void at(qint64 when)
    {
        ms = when;
        viewer.player().advance();
    }
    // Counts from the top of the visible screen: the scrollback lines lie before it in
    // lineText()'s numbering and are skipped.
    QString row(int r) { return viewer.replay().lineText(viewer.replay().screen().scrollbackCount() + r); }
    template <typename W> W* child(const char* name) { return viewer.findChild<W*>(QString::fromLatin1(name)); }

    QString log;
    TermLog viewer;
    qint64 ms = 0;
};

TEST_F(TimedTermLogTest, ARecordingPlaysThroughTheTerminalInItsOwnTime)
{
    // The clock stands at 0, and the output recorded for 0 is expected without any call to at().
    // What follows it needs the clock to move.
    startPlaying();
    EXPECT_TRUE(viewer.timed());
    EXPECT_TRUE(viewer.player().playing()) << "a chosen recording starts playing";
    // The recorded size fits, so the terminal takes it.
    EXPECT_EQ(viewer.replay().cols(), 60);
    // The header's 60 by 12 becomes the size of the terminal, which the cursor move in the
    // recording relies on to land where it did.
    EXPECT_EQ(viewer.replay().rows(), 12);
    // "\r" redraws the line as a terminal does, no garbled pair.
    EXPECT_EQ(row(0), QStringLiteral("progress 99%"));
    EXPECT_EQ(row(1), QStringLiteral("ready"));
    EXPECT_FALSE(viewer.replay().bufferText().contains(QStringLiteral("moved")));
    at(1000);
    EXPECT_EQ(row(5), QStringLiteral("                   moved"));
    EXPECT_FALSE(viewer.replay().bufferText().contains(QStringLiteral("ignored")));
}

TEST_F(TimedTermLogTest, PlayPauseSpeedAndShowAllButtons)
{
    startPlaying();
    auto* play = child<QToolButton>("TermLogPlay");
    auto* speed = child<QComboBox>("TermLogSpeed");
    auto* toEnd = child<QToolButton>("TermLogToEnd");
    auto* position = child<QLabel>("TermLogPosition");
    // The controls are found by object name, so a renamed one ends the test here and not at a null
    // pointer.
    ASSERT_TRUE(play && speed && toEnd && position);
    EXPECT_TRUE(play->isEnabled() && speed->isEnabled() && toEnd->isEnabled());

    play->click();
    EXPECT_FALSE(viewer.player().playing());
    // Five seconds pass on the clock while paused, more than the recording lasts. They must not
    // count: playing resumes at 5000 from the position where it was paused.
    at(5000);
    EXPECT_FALSE(viewer.replay().bufferText().contains(QStringLiteral("moved"))) << "paused";
    play->click();
    EXPECT_TRUE(viewer.player().playing());

    // The index comes from the viewer's own list of speeds, so a change in the order of the list
    // does not break the test.
    speed->setCurrentIndex(int(TermLog::speeds().indexOf(4.0)));
    EXPECT_EQ(viewer.player().speed(), 4.0);
    // 250 ms × 4 is 1.0 s of recording: the event at 1.0 is due and the one at 2.0 is not, hence
    // 0:01 of 0:02.
    at(5250);  // a quarter second at 4× is the recording's first second
    EXPECT_TRUE(viewer.replay().bufferText().contains(QStringLiteral("moved")));
    EXPECT_FALSE(viewer.replay().bufferText().contains(QStringLiteral("last")));
    EXPECT_EQ(position->text(), QStringLiteral("0:01 / 0:02"));

    // Jumps to the end without moving the clock, and the button has nothing left to do until
    // playing starts anew.
    toEnd->click();
    EXPECT_TRUE(viewer.replay().bufferText().contains(QStringLiteral("last")));
    EXPECT_TRUE(viewer.player().atEnd());
    EXPECT_FALSE(toEnd->isEnabled());
    // Played again from the start.
    play->click();
    EXPECT_TRUE(viewer.player().playing());
    EXPECT_FALSE(viewer.replay().bufferText().contains(QStringLiteral("last")));
    EXPECT_EQ(row(0), QStringLiteral("progress 99%"));
}

TEST_F(TermLogTest, ALogWithoutTimingIsShownAtOnceAndSaysSo)
{
    const QString path = write(QStringLiteral("20240501093015-127.0.0.10.log"), "old\r\n");
    // A timing file that is not one is ignored too.
    const QString broken = write(QStringLiteral("20240601093015-127.0.0.11.log"), "older\r\n");
    write(QStringLiteral("20240601093015-127.0.0.11.cast"), "not a timing file");
    TermLog viewer;
    viewer.resize(1100, 700);
    viewer.show();
    QCoreApplication::processEvents();
    // The broken log comes last on purpose of the check after the loop: "older" is the text of its
    // .log, shown in place of the unusable timing file.
    for (const QString& chosen : {path, broken}) {
        ASSERT_TRUE(viewer.select(chosen));
        EXPECT_FALSE(viewer.timed());
        EXPECT_FALSE(viewer.findChild<QToolButton*>(QStringLiteral("TermLogPlay"))->isEnabled());
        EXPECT_FALSE(viewer.findChild<QComboBox*>(QStringLiteral("TermLogSpeed"))->isEnabled());
        EXPECT_FALSE(viewer.findChild<QLabel*>(QStringLiteral("TermLogNote"))->text().isEmpty());
    }
    EXPECT_TRUE(viewer.replay().bufferText().contains(QStringLiteral("older")));
}

} // namespace
} // namespace orvane::view

namespace orvane::view {
namespace {

TEST_F(TermLogTest, DigitsAreDrawnWithTheTerminalsFontNotTheEmojiFont)
{
    // The colour emoji font has glyphs for the digits; the replay's font
    // fell through to it for them, and they came out faint and spaced apart.
    TermLog viewer;
    auto* view = viewer.findChild<TerminalView*>(QStringLiteral("TermLogReplay"));
    ASSERT_TRUE(view);
    // Lays the text out as Qt does for drawing, with its choice of fallback fonts. The glyph runs
    // are split by the font really used, so a digit taken from another font shows up as a run of
    // its own. They can be read only after endLayout().
    QTextLayout layout(QStringLiteral("0123456789 #*"), view->terminalFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        EXPECT_NE(run.rawFont().familyName(), QStringLiteral("Noto Color Emoji"));
        EXPECT_FALSE(run.rawFont().familyName().contains(QStringLiteral("Emoji"))) << run.rawFont().familyName().toStdString();
    }
}

} // namespace
} // namespace orvane::view
