// Remote paths as one shell word: checked against a real shell.
#include "platform/ssh/shell_quote.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;

TEST(ShellQuote, EveryPathComesBackFromTheShellAsOneUnchangedWord)
{
    const QByteArray paths[] = {
        "/plain/path",
        "/with space/and  two",
        "/it's/a 'quoted' name",
        "/$HOME/`id`/$(id)/;rm -rf x;/|&<>*?[a]~{b,c}",
        "/back\\slash/\"double\"/new\nline",
        "\xc4\xe3\xba\xc3",  // GBK bytes, not UTF-8
        "",
        "'",
    };
    QTemporaryDir dir;
    for (const QByteArray& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // A script file keeps non-UTF-8 bytes as they are.
        QFile script(dir.filePath(QStringLiteral("quote.sh")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("set -- " + ShellQuote::quote(path) + "\nprintf '%s|%d' \"$1\" $#\n");
        script.close();
        QProcess shell;
        shell.start(QStringLiteral("sh"), {script.fileName()});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.readAllStandardOutput(), path + "|1");
    }
}
