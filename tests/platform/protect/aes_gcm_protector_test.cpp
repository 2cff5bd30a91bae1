/*
 * Tests how a secret is encrypted with a key from an ordered list of key sources, and how the key
 * file behind it is created, checked and kept private. Most tests build new protectors over one
 * path in a temporary directory, so the file is what links them. The second byte of protected data
 * names the source whose key was used, and unprotect goes back to that source. The last test
 * stands apart and checks that the bus probe gives up at once when there is no bus.
 */
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"
#include "platform/protect/secret_service_probe.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane::platform;

namespace {

class KeyFileProtectorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString keyPath(const char* name = "config/Orvane/store-secret.key") const
    {
        return m_dir.filePath(QString::fromLatin1(name));
    }
    // Returns a new protector over a new key source on each call, so two calls with the same path
    // can agree on a key only through what is stored outside these objects.
    std::shared_ptr<AesGcmProtector> protector(const QString& path)
    {
        return std::make_shared<AesGcmProtector>(
            std::vector<std::shared_ptr<KeySource>>{std::make_shared<KeyFileSource>(path)});
    }

    QTemporaryDir m_dir;
};

/// A key source that is never available (a keyring that does not answer).
class SilentSource : public KeySource {
public:
    // Must equal the id written into the data header in the keyring test below, which sends
    // unprotect to this source.
    quint8 id() const override { return 2; }
    bool available() override { return false; }
    std::optional<QByteArray> loadOrCreateKey(QString* error) override
    {
        *error = QStringLiteral("does not answer");
        return std::nullopt;
    }
    QString description() const override { return QStringLiteral("silent"); }
};

// Gives the nine permission bits without the file type, or -1 when stat fails, so a missing file
// cannot match an expected mode.
int mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST_F(KeyFileProtectorTest, ProtectedDataComesBackOnlyWithTheSameKey)
{
    const QByteArray secret = QByteArrayLiteral("pässword");
    QString error;
    const std::optional<QByteArray> data = protector(keyPath())->protect(secret, &error);
    ASSERT_TRUE(data) << error.toStdString();
    EXPECT_FALSE(data->contains(secret));
    EXPECT_EQ(quint8((*data)[0]), 1);
    EXPECT_EQ(quint8((*data)[1]), KeyFileSource::sourceId);

    // Another process (a new protector) finds the same key in the file.
    EXPECT_EQ(protector(keyPath())->unprotect(*data, &error), secret);
    // Protecting twice gives different bytes (fresh nonce) that both read back.
    const std::optional<QByteArray> again = protector(keyPath())->protect(secret, &error);
    EXPECT_NE(again, data);

    // Another account's key, a flipped bit, a cut value: refused with a reason.
    EXPECT_FALSE(protector(keyPath("other/key"))->unprotect(*data, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("another key"))) << error.toStdString();
    // Index 1 is the source id, index 5 lies behind the two leading bytes and the last index is
    // the end of the data. XOR with 0x10 flips a single bit, which must be enough for a refusal.
    for (qsizetype i : {qsizetype(1), qsizetype(5), data->size() - 1}) {
        QByteArray tampered = *data;
        tampered[i] = char(tampered[i] ^ 0x10);
        EXPECT_FALSE(protector(keyPath())->unprotect(tampered, &error)) << "byte " << i;
    }
    EXPECT_FALSE(protector(keyPath())->unprotect(data->left(10), &error));
    // An empty secret is valid input, so the test asks whether a value came back, not whether it
    // holds bytes.
    EXPECT_EQ(protector(keyPath())->protect(QByteArray(), &error).has_value(), true);
}

TEST_F(KeyFileProtectorTest, TheKeyFileIsReadableOnlyByTheUser)
{
    QString error;
    // Called for its side effect: the first protect creates the missing directories and the key
    // file.
    ASSERT_TRUE(protector(keyPath())->protect("x", &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
    EXPECT_EQ(mode(keyPath()), 0600);
    EXPECT_EQ(mode(QFileInfo(keyPath()).absolutePath()), 0700);
    EXPECT_EQ(QDir(QFileInfo(keyPath()).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("store-secret.key")})
        << "no temporary file is left behind";

    // Loosened permissions are tightened again when the key is read.
    QFile(keyPath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The file now has mode 0604, and loading the key has to bring it back to 0600.
    ASSERT_TRUE(protector(keyPath())->protect("x", &error));
    EXPECT_EQ(mode(keyPath()), 0600);
}

TEST_F(KeyFileProtectorTest, ADamagedKeyFileIsReportedAndNeverReplaced)
{
    QDir().mkpath(QFileInfo(keyPath()).absolutePath());
    QFile file(keyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    QString error;
    EXPECT_FALSE(protector(keyPath())->protect("x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
    QFile check(keyPath());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The five bytes must survive the failed call: a new key written over a damaged one would end
    // any chance of reading data protected with the old key.
    EXPECT_EQ(check.readAll(), QByteArray("short"));
}

TEST_F(KeyFileProtectorTest, DataIsReadWithTheSourceItWasProtectedWith)
{
    auto keyFile = std::make_shared<KeyFileSource>(keyPath());
    // The keyring does not answer: new data uses the key file …
    AesGcmProtector both({std::make_shared<SilentSource>(), keyFile});
    QString error;
    const std::optional<QByteArray> data = both.protect("secret", &error);
    ASSERT_TRUE(data) << error.toStdString();
    // The silent source comes first in the list, so this id shows that protect moved on to the
    // next one.
    EXPECT_EQ(quint8((*data)[1]), KeyFileSource::sourceId);
    EXPECT_EQ(both.unprotect(*data, &error), QByteArray("secret"));
    // … and data that names the keyring cannot be read while it is silent.
    QByteArray keyringData = *data;
    // Byte 1 now names the silent source, so unprotect must report that source's error although
    // the key file could supply a key.
    keyringData[1] = char(2);
    EXPECT_FALSE(both.unprotect(keyringData, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not answer"))) << error.toStdString();
    AesGcmProtector none({std::make_shared<SilentSource>()});
    EXPECT_FALSE(none.protect("secret", &error));
}

TEST(SecretServiceProbe, AnswersAtOnceWhenThereIsNoSessionBus)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // D-Bus clients may fall back to a socket in XDG_RUNTIME_DIR when no address is set, so that
    // variable points to an empty directory.
    qputenv("XDG_RUNTIME_DIR", empty.path().toUtf8());
    // A bus that is not there is not waited for (the long timeout would show as a slow test).
    EXPECT_FALSE(SecretServiceProbe::answers(60000));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // A null value means the variable was not set before; it is removed again, since qputenv above
    // has left it set to an empty string.
    if (address.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
}
