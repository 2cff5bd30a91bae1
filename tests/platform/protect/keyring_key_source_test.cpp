// The desktop-keyring key source against a real Secret Service: a private
// session bus (dbus-run-session) with gnome-keyring-daemon in a throwaway
// home. The parent test starts that world and runs the child test inside it.
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"
#include "platform/protect/keyring_key_source.h"
#include "platform/protect/secret_service_probe.h"
#include "support/ci.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;

TEST(KeyringKeySource, KeepsTheKeyInARealDesktopKeyring)
{
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (session.isEmpty() || keyring.isEmpty())
        ORVANE_SKIP_OR_FAIL("dbus-run-session and gnome-keyring-daemon are needed (packages dbus-daemon, gnome-keyring)");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile(home.filePath(QStringLiteral("run"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("ORVANE_KEYRING_CHILD"), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Unlocking with a password on stdin creates the login keyring.
    child.start(session, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("printf test | \"$1\" --unlock --components=secrets >/dev/null && "
                                         "exec \"$2\" --gtest_also_run_disabled_tests "
                                         "--gtest_filter=DISABLED_KeyringChild.*"),
                          QStringLiteral("sh"), keyring, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Runs only inside the world the test above sets up.
TEST(DISABLED_KeyringChild, ProtectsWithTheKeyringKeyAndReadsItBack)
{
    // The DISABLED_ prefix keeps this test out of normal runs. Should someone enable it by hand,
    // this check stops it before it can write to their own keyring.
    ASSERT_EQ(qgetenv("ORVANE_KEYRING_CHILD"), QByteArray("1"));
    ASSERT_TRUE(SecretServiceProbe::answers());

    auto keyringSource = std::make_shared<KeyringKeySource>(QStringLiteral("OrvaneTest"), QStringLiteral("key"));
    ASSERT_TRUE(keyringSource->available());
    QString error;
    // The home is new, so this first call has to create the key; the second source below must then
    // load the same one.
    const std::optional<QByteArray> key = keyringSource->loadOrCreateKey(&error);
    ASSERT_TRUE(key) << error.toStdString();
    EXPECT_EQ(key->size(), KeySource::keySize);
    // A second source (another process) finds the same key in the keyring.
    EXPECT_EQ(KeyringKeySource(QStringLiteral("OrvaneTest"), QStringLiteral("key")).loadOrCreateKey(&error), key);

    const QString keyFile = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/key");
    // The order matters: the keyring source comes first, and the key file is there only to prove
    // that it is not used.
    AesGcmProtector protector({keyringSource, std::make_shared<KeyFileSource>(keyFile)});
    const std::optional<QByteArray> data = protector.protect("secret", &error);
    ASSERT_TRUE(data) << error.toStdString();
    EXPECT_EQ(quint8((*data)[1]), KeyringKeySource::sourceId);
    EXPECT_EQ(protector.unprotect(*data, &error), QByteArray("secret"));
    EXPECT_FALSE(QFile::exists(keyFile)) << "with a keyring, no key file is made";
}
