// A session recorded against sshd and replayed by `orvane-cli term render`
// shows the screen the live terminal showed.
#include "core/session/term_model.h"
#include "platform/paths/standard_dirs.h"
#include "support/connected_session.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::test;

namespace {

// The environment variable wins; without it the path in the build folder is used, so the tests can
// also be started by hand.
QString cli()
{
    const QString fromCtest = qEnvironmentVariable("ORVANE_CLI");
    return fromCtest.isEmpty() ? QStringLiteral(ORVANE_BINARY_DIR "/src/cli/orvane-cli") : fromCtest;
}

QStringList screenLines(const platform::TerminalEmulator& terminal)
{
    QStringList lines;
    for (qint64 row = terminal.lineCount() - terminal.rows(); row < terminal.lineCount(); ++row)
        lines << terminal.lineText(row);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(TermRender, ARecordedSessionRendersAsTheLiveScreenWas)
{
    QTemporaryDir documents;
    // Sends the session log to the temporary folder. The override is static state, so it is
    // replaced at the end of the test.
    platform::StandardDirs::overrideDocumentsDir(documents.path());
    SshPeer peer;
    ORVANE_START_PEER(peer);
    ConnectedSession session(peer);
    core::TermModel& model = *session.model;
    model.startTermLog();  // before the shell's first output arrives
    ASSERT_TRUE(model.recording.value());
    ASSERT_TRUE(waitUntil([&] { return model.status.value() == core::SessionStatus::Connected; }));
    // The shell prints done-42 while the echoed command still shows the arithmetic, so finding
    // done-42 proves that the command ran. The forty numbers push earlier lines up into the
    // scroll-back.
    model.terminal().sendText(QStringLiteral("printf '\\033[1;31mred\\033[0m %s\\n' done-$((6*7)); seq 1 40\r"));
    // The newlines on both sides matter: the echoed command also contains 40, but after a space.
    ASSERT_TRUE(waitUntil([&] { return model.terminal().bufferText().contains(QStringLiteral("\n40\n")); }));
    // The prompt arrives after the last number. Stopping the log before it would leave the
    // recording behind the live screen.
    ASSERT_TRUE(waitUntil([&] { return screenLines(model.terminal()).last().endsWith(QLatin1String("$ ")) ||
                                       screenLines(model.terminal()).last().endsWith(QLatin1String("$")); }));
    const QString path = model.recorder()->path();
    ASSERT_TRUE(model.stopTermLog());
    EXPECT_FALSE(model.recording.value());

    // The size of the live terminal is passed on, since other dimensions would wrap and scroll the
    // text differently.
    QProcess render;
    render.start(cli(), {QStringLiteral("term"), QStringLiteral("render"), QStringLiteral("--cols"),
                         QString::number(model.terminal().cols()), QStringLiteral("--rows"),
                         QString::number(model.terminal().rows()), path});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(render.readAllStandardOutput());
    QStringList rendered = out.split(QLatin1Char('\n'));
    while (!rendered.isEmpty() && rendered.last().isEmpty())
        rendered.removeLast();
    EXPECT_EQ(rendered, screenLines(model.terminal()));

    // With the scroll-back, the lines that scrolled away are there too.
    QProcess all;
    all.start(cli(), {QStringLiteral("term"), QStringLiteral("render"), QStringLiteral("--scrollback"), path});
    ASSERT_TRUE(all.waitForFinished(60000));
    const QString whole = QString::fromUtf8(all.readAllStandardOutput());
    // The colour sequences must leave no trace in the text, and the first numbers must follow
    // directly.
    EXPECT_TRUE(whole.contains(QStringLiteral("red done-42\n1\n2\n3\n"))) << whole.toStdString();
    platform::StandardDirs::overrideDocumentsDir(QString());
}

// A file of what a hostile host may send renders in full: every line after
// its sequence shows, and private strings show nothing.
TEST(TermRender, AFileOfHostileSequencesRendersWhole)
{
    QByteArray bytes;
    const QByteArray longText(100000, 'a');
    const QByteArray cases[] = {
        "\x1b[5b\x1b&[0b", // REP before any character: nothing to repeat
        "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1m",
        "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0m",
        "\x1b[0;1;2;3;4;5;7;9;38;2;10;20;30;48;2;40;50;60m",
        "\x1b[4:3:" + QByteArray(3000, '1').replace('1', "1:") + "1m",
        "\x1b]0;" + longText + "\x07",
        "\x1bP" + longText + "\x1b\\",
        "\x1b_" + longText + "SECRET\x1b\\",
        "\x1b^SECRET\x1b\\\x1bXSECRET\x1b\\",
    };
    // Each sequence is followed by its own numbered line, a style reset and a line break, so a
    // sequence that swallows too much loses its line. After the loop n is the number of cases.
    int n = 0;
    for (const QByteArray& sequence : cases)
        bytes += sequence + "line-" + QByteArray::number(n++) + "\x1b[m\r\n";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("hostile.bytes")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess render;
    // The file holds bare terminal bytes and not a recorded log, hence --raw.
    render.start(cli(), {QStringLiteral("term"), QStringLiteral("render"), QStringLiteral("--raw"),
                         QStringLiteral("--scrollback"), file.fileName()});
    ASSERT_TRUE(render.waitForFinished(60000));
    // Checked first because the exit code means nothing after a crash.
    ASSERT_EQ(render.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(render.readAllStandardOutput());
    QStringList expected;
    for (int i = 0; i < n; ++i)
        expected << QStringLiteral("line-%1").arg(i);
    // The exact comparison also catches payload text that leaks onto the screen, such as SECRET or
    // the long run of letters.
    EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')), expected) << out.toStdString();
}

TEST(TermRender, AMissingFileIsAClearError)
{
    QProcess render;
    render.start(cli(), {QStringLiteral("term"), QStringLiteral("render"), QStringLiteral("/nonexistent/x.log")});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 1);
    EXPECT_TRUE(render.readAllStandardError().contains("cannot read /nonexistent/x.log"));
    QProcess bad;
    bad.start(cli(), {QStringLiteral("term"), QStringLiteral("render"), QStringLiteral("--cols"), QStringLiteral("x"), QStringLiteral("f")});
    ASSERT_TRUE(bad.waitForFinished(60000));
    // A bad option value gives 2, unlike the 1 for an unreadable file, so a script can tell wrong
    // usage from a failed read.
    EXPECT_EQ(bad.exitCode(), 2);
}

} // namespace
