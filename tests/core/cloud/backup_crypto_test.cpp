/*
 * Covers the two forms of backup encryption and the summary stored beside a backup. The older form
 * is checked through its password shuffle and the hash made from it; the newer one by encrypting,
 * decrypting and then damaging the result.
 */
#include "core/cloud/client/backup_crypto.h"
#include "core/cloud/client/backup_document.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

using orvane::core::BackupCrypto;
using orvane::core::BackupDocument;

TEST(BackupCrypto, TheFirstFormsPasswordShuffleReversesUnitsBetweenSeparators)
{
    const struct {
        QString password;
        QString shuffled;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("c_b_a")},
        {QStringLiteral("x"), QStringLiteral("x")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupCrypto::obfuscatePassword(c.password), c.shuffled) << c.password.toStdString();
    // A pair reversed is two lone surrogates, each hashed as U+FFFD.
    EXPECT_EQ(BackupCrypto::legacyKeyAndVector(QStringLiteral("😀")),
              QCryptographicHash::hash("\xEF\xBF\xBD_\xEF\xBF\xBD", QCryptographicHash::Sha256));
    // The key material is the SHA-256 of the shuffled password, separator included: "ab" is hashed
    // as "b_a".
    EXPECT_EQ(BackupCrypto::legacyKeyAndVector(QStringLiteral("ab")),
              QCryptographicHash::hash("b_a", QCryptographicHash::Sha256));
}

TEST(BackupCrypto, NewContentOpensOnlyWithItsPasswordAndUnchanged)
{
    const QByteArray plain = R"({"hosts":[{"id":"1","password":"s3cret"}]})";
    QString error;
    // A small cost keeps the test quick; the cost travels in the header.
    const std::optional<QString> content = BackupCrypto::encrypt(QStringLiteral("pw"), plain, &error, 12, 8, 1);
    ASSERT_TRUE(content) << error.toStdString();
    EXPECT_TRUE(BackupCrypto::isVersion2(*content));
    // Looks in the decoded bytes, since Base64 alone would already hide the word.
    EXPECT_FALSE(QByteArray::fromBase64(content->toLatin1()).contains("s3cret"));
    EXPECT_NE(*BackupCrypto::encrypt(QStringLiteral("pw"), plain, &error, 12, 8, 1), *content)
        << "a fresh salt and nonce every time";
    EXPECT_EQ(BackupCrypto::decrypt(QStringLiteral("pw"), *content, &error), plain);
    EXPECT_FALSE(BackupCrypto::decrypt(QStringLiteral("pW"), *content, &error));

    // Any changed byte, in the header (cost, salt, nonce) or the body, fails like a wrong password.
    const QByteArray bytes = QByteArray::fromBase64(content->toLatin1());
    // The positions are spread from the header to the very last byte, and each round starts from
    // an intact copy.
    for (const int at : {7, 10, 30, 40, int(bytes.size()) - 1}) {
        QByteArray changed = bytes;
        // Flips a single bit, the smallest change possible.
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_FALSE(BackupCrypto::decrypt(QStringLiteral("pw"), QString::fromLatin1(changed.toBase64()), &error))
            << "byte " << at;
    }
    EXPECT_FALSE(BackupCrypto::decrypt(QStringLiteral("pw"), QStringLiteral("not base64!"), &error));
    // Forty Base64 characters decode to 30 bytes, so the text is still valid Base64 but
    // incomplete.
    EXPECT_FALSE(BackupCrypto::decrypt(QStringLiteral("pw"), content->left(40), &error)) << "cut short";
}

TEST(BackupDocument, NumberContentCountsEachListAndTheSizeInRoundedKilobytes)
{
    // The order of the counts is fixed: each position belongs to one key, in the order of the
    // expected text below.
    const std::array<int, 8> counts{3, 0, 1, 2, 0, 5, 1, 0};
    EXPECT_EQ(BackupDocument::numberContent(counts, 1536),
              QStringLiteral(R"({"hosts":3,"commands":0,"certificates":1,"groups":2,"commandGroups":0,"notes":5,"noteGroups":1,"forwards":0,"size":2})"));
    // Sizes round to the nearest 1024 bytes: 1536 is exactly 1.5 and gives 2, 1535 falls just
    // short and gives 1, and 511 gives 0.
    EXPECT_TRUE(BackupDocument::numberContent(counts, 1535).endsWith(QStringLiteral(R"("size":1})")));
    EXPECT_TRUE(BackupDocument::numberContent(counts, 511).endsWith(QStringLiteral(R"("size":0})")));
}
