// Stored private keys: text normalisation, what the armour says, and parsing
// of every format ssh-keygen writes, with and without pass phrases.
#include "platform/ssh/private_key_text.h"
#include "platform/ssh/ssh_private_key.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

// A key as ssh-keygen writes it; empty when the tool fails.
QByteArray generateKey(const QTemporaryDir& dir, const QStringList& args, const QString& passphrase)
{
    const QString file = dir.filePath(QStringLiteral("key-%1").arg(qHash(args.join(' ') + passphrase)));
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"),
                 QStringList{QStringLiteral("-q"), QStringLiteral("-N"), passphrase, QStringLiteral("-f"), file} + args);
    if (!keygen.waitForFinished(60000) || keygen.exitCode() != 0)
        return {};
    QFile key(file);
    return key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
}

} // namespace

TEST(PrivateKeyText, NormalisingTrimsAndTurnsWindowsLineEndsIntoLineFeeds)
{
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"-----BEGIN X-----\nabc\n-----END X-----\n", "-----BEGIN X-----\nabc\n-----END X-----"},
        {"\r\n  \t-----BEGIN X-----\r\nabc\r\n-----END X-----\r\n\r\n ", "-----BEGIN X-----\nabc\n-----END X-----"},
        {"a\rb\r\nc", "a\rb\nc"},  // a lone carriage return stays
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivateKeyText::normalize(c.in), c.out) << c.in.toStdString();
}

TEST(PrivateKeyText, TheArmourTellsTheFormatAndWhetherAPassPhraseIsNeeded)
{
    QTemporaryDir dir;
    using F = PrivateKeyText::Format;
    const struct {
        const char* name;
        QStringList args;
        QString passphrase;
        F format;
        bool encrypted;
    } cases[] = {
        {"ed25519", {"-t", "ed25519"}, "", F::OpenSsh, false},
        {"ed25519 with pass phrase", {"-t", "ed25519"}, "secret words", F::OpenSsh, true},
        {"RSA PEM", {"-t", "rsa", "-b", "2048", "-m", "PEM"}, "", F::Pem, false},
        {"RSA PEM with pass phrase", {"-t", "rsa", "-b", "2048", "-m", "PEM"}, "secret words", F::Pem, true},
        {"EC PEM", {"-t", "ecdsa", "-m", "PEM"}, "", F::Pem, false},
        {"EC PKCS#8", {"-t", "ecdsa", "-m", "PKCS8"}, "", F::Pkcs8, false},
        {"EC PKCS#8 with pass phrase", {"-t", "ecdsa", "-m", "PKCS8"}, "secret words", F::Pkcs8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray key = generateKey(dir, c.args, c.passphrase);
        ASSERT_FALSE(key.isEmpty());
        const PrivateKeyText info = PrivateKeyText::inspect(PrivateKeyText::normalize(key));
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.encrypted, c.encrypted);
    }
    EXPECT_EQ(PrivateKeyText::inspect("ssh-ed25519 AAAA... a public key").format, F::Unknown);
    // A damaged OpenSSH body is not taken for encrypted.
    EXPECT_FALSE(PrivateKeyText::inspect("-----BEGIN OPENSSH PRIVATE KEY-----\n!!!\n-----END OPENSSH PRIVATE KEY-----")
                     .encrypted);
}

TEST(SshPrivateKey, EveryFormatParsesWithItsPassPhraseAndFailsClearlyWithout)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QStringList args;
    } kinds[] = {
        {"ed25519", {"-t", "ed25519"}},
        {"ECDSA", {"-t", "ecdsa"}},
        {"RSA", {"-t", "rsa", "-b", "2048"}},
        {"RSA PEM", {"-t", "rsa", "-b", "2048", "-m", "PEM"}},
        {"EC PEM", {"-t", "ecdsa", "-m", "PEM"}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray plain = generateKey(dir, kind.args, QString());
        const QByteArray locked = generateKey(dir, kind.args, QStringLiteral("open sesame"));
        ASSERT_FALSE(plain.isEmpty());
        ASSERT_FALSE(locked.isEmpty());
        QString error;
        EXPECT_FALSE(SshPrivateKey::parse(plain, {}, &error).isNull()) << error.toStdString();
        EXPECT_FALSE(SshPrivateKey::parse(locked, "open sesame", &error).isNull()) << error.toStdString();

        error.clear();
        EXPECT_TRUE(SshPrivateKey::parse(locked, "wrong", &error).isNull());
        EXPECT_EQ(error, QStringLiteral("The pass phrase of the private key is wrong"));
        error.clear();
        EXPECT_TRUE(SshPrivateKey::parse(locked, {}, &error).isNull());
        EXPECT_EQ(error, QStringLiteral("The private key is protected by a pass phrase, and none was given"));
    }
    QString error;
    EXPECT_TRUE(SshPrivateKey::parse("not a key", {}, &error).isNull());
    EXPECT_EQ(error, QStringLiteral("The private key is not in OpenSSH or PEM format"));
    const QByteArray damaged = "-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAK\n-----END RSA PRIVATE KEY-----\n";
    EXPECT_TRUE(SshPrivateKey::parse(damaged, {}, &error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("cannot be read")));
}
