#pragma once
// orvane-cli run as a process whose configuration, home and runtime folders
// lie in a test folder: it keeps its key file there and asks no keyring.

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {

struct IsolatedCliOutput {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs `cli` with `args`; `extra` adds or replaces environment variables.
inline IsolatedCliOutput runIsolatedCli(const QString& cli, const QTemporaryDir& home, const QStringList& args,
                                        const QProcessEnvironment& extra = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // the key file, not a keyring
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(cli, args);
    // Nothing to type: a prompt reads the end of input instead of waiting.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace orvane::test
