/*
 * Turns a plain backup into password-sealed Base64 text and back. encrypt fills a header with a
 * fresh salt and nonce, derives the key through scryptKey, and appends ciphertext and tag. decrypt
 * undoes the Base64 and goes by the first five bytes: openVersion2 takes salt, nonce and costs
 * from the header, while openVersion1 gets key and vector from the password alone. No state is
 * kept between calls; a failure is an empty optional, with the reason in error when the caller
 * gave one.
 */
#include "core/cloud/client/backup_crypto.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

namespace orvane::core {

namespace {

constexpr char magic[] = {'O', 'R', 'V', 'B', 0x02};
constexpr int magicSize = 5;
constexpr unsigned char kdfScrypt = 0x01;
constexpr int saltSize = 16;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
// Offsets that follow: kdf at 5, the costs at 6, 7 and 8, salt at 9, nonce at 25, ciphertext at
// 37. Changing them makes stored backups unreadable.
constexpr int headerSize = magicSize + 4 + saltSize + nonceSize; // 37

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Derives the 32-byte AES-256 key. The costs may come straight from a backup's header, so they are
// checked first; the bounds also keep the shift and the 64-bit product below from overflowing.
std::optional<QByteArray> scryptKey(const QString& password, const QByteArray& salt, int log2N, int r, int p,
                                    QString* error)
{
    if (log2N < 10 || log2N > 22 || r < 1 || r > 32 || p < 1 || p > 16) {
        fail(error, QStringLiteral("the backup names an unusable key cost"));
        return std::nullopt;
    }
    const QByteArray secret = password.toUtf8();
    QByteArray key(32, '\0');
    const uint64_t n = uint64_t(1) << log2N;
    // OpenSSL refuses scrypt above this limit, and its own default is too low for such costs. With
    // log2N 17, r 12 and p 1: 128 * 12 * 131072 = 192 MiB, plus 64 MiB gives 256 MiB.
    const uint64_t maxMemory = 128ULL * uint64_t(r) * n * uint64_t(p) + 64ULL * 1024 * 1024;
    if (EVP_PBE_scrypt(secret.constData(), size_t(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                       size_t(salt.size()), n, uint64_t(r), uint64_t(p), maxMemory,
                       reinterpret_cast<unsigned char*>(key.data()), size_t(key.size())) != 1) {
        fail(error, QStringLiteral("the key could not be derived (scrypt)"));
        return std::nullopt;
    }
    return key;
}

std::optional<QByteArray> openVersion2(const QString& password, const QByteArray& bytes, QString* error)
{
    // The shortest valid input is 37 + 16 = 53 bytes, a sealed empty document.
    if (bytes.size() < headerSize + tagSize) {
        fail(error, QStringLiteral("the backup is cut short"));
        return std::nullopt;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (header[magicSize] != kdfScrypt) {
        fail(error, QStringLiteral("the backup names an unknown key derivation"));
        return std::nullopt;
    }
    const QByteArray salt = bytes.mid(magicSize + 4, saltSize);
    const QByteArray nonce = bytes.mid(magicSize + 4 + saltSize, nonceSize);
    const std::optional<QByteArray> key =
        scryptKey(password, salt, header[magicSize + 1], header[magicSize + 2], header[magicSize + 3], error);
    if (!key)
        return std::nullopt;
    const QByteArray sealed = bytes.mid(headerSize, bytes.size() - headerSize - tagSize);
    QByteArray tag = bytes.right(tagSize);
    Cipher ctx(EVP_CIPHER_CTX_new());
    QByteArray plain(sealed.size() + 16, '\0');
    int length = 0;
    int total = 0;
    // The order matters: cipher, nonce length, then key and nonce. The header goes in before the
    // ciphertext with a null output, so it is authenticated but not decrypted. The second update
    // overwrites length, so the header is not counted in the output.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key->constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &length, header, headerSize) == 1 &&
              EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                                reinterpret_cast<const unsigned char*>(sealed.constData()), int(sealed.size())) == 1;
    total = length;
    // The tag must be set before the final call, which compares it. Until that returns 1, the
    // bytes in plain are unverified and must not be returned.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &length) == 1;
    if (!ok) {
        fail(error, QStringLiteral("the data could not be decrypted: wrong sync password, or the backup was changed"));
        return std::nullopt;
    }
    plain.truncate(total + length);
    return plain;
}

std::optional<QByteArray> openVersion1(const QString& password, const QByteArray& bytes, QString* error)
{
    // Padding makes even an empty document one 16-byte block, so an empty or uneven length cannot
    // be this form.
    if (bytes.isEmpty() || bytes.size() % 16 != 0) {
        fail(error, QStringLiteral("the backup is not encrypted data"));
        return std::nullopt;
    }
    const QByteArray material = BackupCrypto::legacyKeyAndVector(password);
    Cipher ctx(EVP_CIPHER_CTX_new());
    QByteArray plain(bytes.size() + 16, '\0');
    int length = 0;
    int total = 0;
    bool ok = ctx &&
              EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                                 reinterpret_cast<const unsigned char*>(material.constData()),
                                 reinterpret_cast<const unsigned char*>(material.constData()) + 16) == 1 &&
              EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                                reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size())) == 1;
    total = length;
    // The update holds back the last block until the final call has checked its padding. For 32
    // input bytes they write 16 and then 0 to 15.
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &length) == 1;
    if (!ok) {
        fail(error, QStringLiteral("the data could not be decrypted: wrong sync password"));
        return std::nullopt;
    }
    plain.truncate(total + length);
    // Malformed UTF-8 is replaced, as the first form's reader did.
    return QString::fromUtf8(plain).toUtf8();
}

} // namespace

QString BackupCrypto::obfuscatePassword(const QString& password)
{
    QString shuffled;
    shuffled.reserve(password.size() * 2);
    for (qsizetype i = password.size() - 1; i >= 0; --i) {
        shuffled.append(password.at(i));
        if (i > 0)
            shuffled.append(QChar(separator));
    }
    return shuffled;
}

QByteArray BackupCrypto::legacyKeyAndVector(const QString& password)
{
    // Reversal can split a surrogate pair: a unit without its partner is
    // encoded as U+FFFD.
    const QString shuffled = obfuscatePassword(password);
    QString clean;
    clean.reserve(shuffled.size());
    for (qsizetype i = 0; i < shuffled.size(); ++i) {
        const QChar c = shuffled.at(i);
        if (c.isHighSurrogate() && i + 1 < shuffled.size() && shuffled.at(i + 1).isLowSurrogate()) {
            clean.append(c);
            clean.append(shuffled.at(++i));
        } else if (c.isSurrogate()) {
            // U+1F600 (D83D DE00) arrives as DE00, '_', D83D and becomes U+FFFD, '_', U+FFFD,
            // seven UTF-8 bytes. Other handling would hash to another key, and old backups would
            // not open.
            clean.append(QChar(QChar::ReplacementCharacter));
        } else {
            clean.append(c);
        }
    }
    return QCryptographicHash::hash(clean.toUtf8(), QCryptographicHash::Sha256);
}

std::optional<QString> BackupCrypto::encrypt(const QString& password, const QByteArray& plain, QString* error, int log2N,
                                             int r, int p)
{
    QByteArray header(headerSize, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    std::copy(magic, magic + magicSize, header.data());
    h[magicSize] = kdfScrypt;
    // The casts drop high bits, but scryptKey below checks the full integers: 273 would be stored
    // as 17, yet the call fails.
    h[magicSize + 1] = static_cast<unsigned char>(log2N);
    h[magicSize + 2] = static_cast<unsigned char>(r);
    h[magicSize + 3] = static_cast<unsigned char>(p);
    // Salt and nonce lie side by side, so one call fills all 28 bytes. GCM must not repeat a nonce
    // under one key.
    if (RAND_bytes(h + magicSize + 4, saltSize + nonceSize) != 1) {
        fail(error, QStringLiteral("the system's random source failed"));
        return std::nullopt;
    }
    const QByteArray salt = header.mid(magicSize + 4, saltSize);
    const std::optional<QByteArray> key = scryptKey(password, salt, log2N, r, p, error);
    if (!key)
        return std::nullopt;
    // Resizing gives out its own buffer, so h still points into header, which supplies the nonce
    // and the authenticated bytes.
    QByteArray out = header;
    // A 100-byte document reserves 37 + 100 + 16 + 16 = 169 bytes and is cut to 153 at the end, as
    // GCM does not lengthen its input.
    out.resize(headerSize + plain.size() + 16 + tagSize);
    auto* body = reinterpret_cast<unsigned char*>(out.data()) + headerSize;
    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    int total = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key->constData()),
                                 h + magicSize + 4 + saltSize) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &length, h, headerSize) == 1 &&
              EVP_EncryptUpdate(ctx.get(), body, &length, reinterpret_cast<const unsigned char*>(plain.constData()),
                                int(plain.size())) == 1;
    total = length;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), body + total, &length) == 1;
    total += length;
    // The tag exists only after the final call. It goes directly behind the ciphertext, where
    // openVersion2 takes the last 16 bytes.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, body + total) == 1;
    if (!ok) {
        fail(error, QStringLiteral("the backup could not be encrypted"));
        return std::nullopt;
    }
    out.truncate(headerSize + total + tagSize);
    return QString::fromLatin1(out.toBase64());
}

bool BackupCrypto::isVersion2(const QString& content)
{
    // Twelve Base64 characters give nine bytes, enough for the five of the prefix without decoding
    // the whole backup.
    const QByteArray start = QByteArray::fromBase64(content.left(12).toLatin1());
    return start.startsWith(QByteArray(magic, magicSize));
}

std::optional<QByteArray> BackupCrypto::decrypt(const QString& password, const QString& content, QString* error)
{
    // The strict decoder stops at any character outside the alphabet, so surrounding blanks and
    // line ends are trimmed first.
    const auto decoded = QByteArray::fromBase64Encoding(content.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        fail(error, QStringLiteral("the backup is not Base64 text"));
        return std::nullopt;
    }
    const QByteArray& bytes = decoded.decoded;
    if (bytes.startsWith(QByteArray(magic, magicSize)))
        return openVersion2(password, bytes, error);
    return openVersion1(password, bytes, error);
}

} // namespace orvane::core
