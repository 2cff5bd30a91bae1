// A session recorded against sshd, with a progress line redrawn by "\r" and
// text placed by cursor moves, replays in the log viewer as the live
// terminal showed it.
#include "core/logic/term/cast_player.h"
#include "core/session/term_model.h"
#include "platform/paths/standard_dirs.h"
#include "platform/terminal/terminal_emulator.h"
#include "support/connected_session.h"
#include "support/wait_until.h"
#include "view/desktop/term/term_log/term_log.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::test;

namespace {

// Runs a shell session over SSH with recording on, then loads the recorded log in a viewer and
// compares the two terminals. Both sides are read through the same screen helper, which takes the
// last rows() lines of the buffer, so scrollback is left out, and drops empty lines at the bottom.
// The prompt check builds on that helper to tell when the shell is idle.
QStringList screenLines(const platform::TerminalEmulator& terminal)
{
    QStringList lines;
    for (qint64 row = terminal.lineCount() - terminal.rows(); row < terminal.lineCount(); ++row)
        lines << terminal.lineText(row);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool promptShown(const platform::TerminalEmulator& terminal)
{
    const QStringList lines = screenLines(terminal);
    // Trimmed first, because a blank after the "$" would defeat endsWith.
    return !lines.isEmpty() && lines.last().trimmed().endsWith(QLatin1Char('$'));
}

TEST(TermLogReplay, ARecordedSessionReplaysAsTheLiveScreenWas)
{
    QTemporaryDir documents;
    platform::StandardDirs::overrideDocumentsDir(documents.path());
    SshPeer peer;
    ORVANE_START_PEER(peer);
    ConnectedSession session(peer);
    core::TermModel& model = *session.model;
    // Started before the wait for the connection, so that output up to the first prompt can be
    // recorded too.
    model.startTermLog();
    ASSERT_TRUE(model.recording.value());
    ASSERT_TRUE(waitUntil([&] { return model.status.value() == core::SessionStatus::Connected; }));
    ASSERT_TRUE(waitUntil([&] { return promptShown(model.terminal()); }, 20000));
    // On a cleared screen: a word placed by a cursor move, a progress line
    // redrawn in place, then 1 to 5 in colour.
    model.terminal().sendText(QStringLiteral(
        "printf '\\033[2J\\033[4;30Hplaced\\033[8;1H'; "
        "for p in 10 55 99; do printf '\\rprogress %s%%' $p; sleep 0.2; done; echo; "
        "printf '\\033[1;32m%s\\033[0m ' $(seq 1 5); echo\r"));
    // The echoed command holds "$(seq 1 5)", not the digits in a row, so this text can only come
    // from its output.
    ASSERT_TRUE(waitUntil([&] { return model.terminal().bufferText().contains(QStringLiteral("1 2 3 4 5")); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return promptShown(model.terminal()); }, 20000));
    const QString log = model.recorder()->path();
    ASSERT_TRUE(model.stopTermLog());
    ASSERT_TRUE(QFile::exists(model.recorder()->castPath()));

    view::TermLog viewer;
    viewer.resize(1100, 700);
    viewer.show();
    QApplication::processEvents();
    ASSERT_TRUE(viewer.select(log));
    EXPECT_TRUE(viewer.timed());
    // Plays to the end, since the live screen is compared in its final state.
    viewer.player().finish();
    EXPECT_EQ(viewer.replay().cols(), model.terminal().cols());
    EXPECT_EQ(screenLines(viewer.replay()), screenLines(model.terminal()));
    const QString replayed = screenLines(viewer.replay()).join(QLatin1Char('\n'));
    // Column 30 in the cursor move counts from 1, which leaves 29 blanks before the word.
    EXPECT_TRUE(replayed.contains(QStringLiteral("                             placed"))) << replayed.toStdString();
    EXPECT_TRUE(replayed.contains(QStringLiteral("progress 99%"))) << replayed.toStdString();
    EXPECT_FALSE(replayed.contains(QStringLiteral("progress 10%"))) << "the redrawn line shows its last state";
    platform::StandardDirs::overrideDocumentsDir(QString());
}

} // namespace
