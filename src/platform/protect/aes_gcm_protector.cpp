/*
 * Encrypts and decrypts byte strings with AES-256-GCM, using keys fetched from a list of key
 * sources. Encryption takes the first available source and writes its id into the header;
 * decryption reads that id and looks for the same source, whether or not it is the preferred one.
 * Both get the key through keyOf(), which remembers successes and failures per source id under a
 * mutex. The cipher work itself runs outside that lock, with a context of its own for each call.
 */
#include "platform/protect/aes_gcm_protector.h"

#include <QStringList>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orvane::platform {

namespace {

constexpr quint8 formatVersion = 1;
// The format version at offset 0 and the source id at offset 1.
constexpr int headerSize = 2;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;

// Owns the OpenSSL context, so every early return frees it; the deleted copies prevent a double
// free. Creation can yield null, which callers test before use.
struct CipherContext {
    CipherContext() : ctx(EVP_CIPHER_CTX_new()) {}
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
    EVP_CIPHER_CTX* ctx;
};

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }
unsigned char* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }

bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

AesGcmProtector::AesGcmProtector(std::vector<std::shared_ptr<KeySource>> sources)
    : m_sources(std::move(sources))
{
}

QString AesGcmProtector::description() const
{
    QStringList parts;
    for (const auto& source : m_sources)
        parts.append(source->description());
    return QStringLiteral("AES-256-GCM with a key from %1").arg(parts.join(QStringLiteral(" or ")));
}

// List order is the order of preference. The returned pointer is borrowed from m_sources and must
// not be deleted.
KeySource* AesGcmProtector::primary()
{
    for (const auto& source : m_sources) {
        if (source->available())
            return source.get();
    }
    return nullptr;
}

std::optional<QByteArray> AesGcmProtector::keyOf(KeySource& source, QString* error)
{
    // Stays locked while the source loads or creates its key, so a second thread waits and then
    // finds the cached result instead of asking the source again.
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_keys.find(source.id()); it != m_keys.end())
        return it->second;
    // A source that failed once is not asked again by this process: every
    // secret field of every box would otherwise wait for it anew.
    if (const auto it = m_failures.find(source.id()); it != m_failures.end()) {
        if (error)
            *error = it->second;
        return std::nullopt;
    }
    QString reason;
    const std::optional<QByteArray> key = source.loadOrCreateKey(&reason);
    if (!key) {
        m_failures[source.id()] = reason;
        if (error)
            *error = reason;
        return std::nullopt;
    }
    m_keys[source.id()] = *key;
    return key;
}

std::optional<QByteArray> AesGcmProtector::protect(const QByteArray& clear, QString* error)
{
    KeySource* source = primary();
    if (!source) {
        failWith(error, QStringLiteral("no key source is available"));
        return std::nullopt;
    }
    const std::optional<QByteArray> key = keyOf(*source, error);
    if (!key)
        return std::nullopt;

    // Five clear bytes give 2 + 12 + 5 + 16 = 35 bytes. The buffer starts uninitialised, so it may
    // be returned only once all four parts have been written.
    QByteArray out(headerSize + nonceSize + clear.size() + tagSize, Qt::Uninitialized);
    out[0] = char(formatVersion);
    out[1] = char(source->id());
    unsigned char* nonce = bytes(out) + headerSize;
    // A fresh nonce for every call is essential: repeating one under the same key breaks both the
    // secrecy and the authentication of GCM.
    if (RAND_bytes(nonce, nonceSize) != 1) {
        failWith(error, QStringLiteral("the system's random source failed"));
        return std::nullopt;
    }
    CipherContext c;
    int length = 0;
    unsigned char* cipherText = nonce + nonceSize;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. The update with a null output feeds the header in as authenticated data,
    // so changing the version or source id makes decryption fail. The tag exists only after the
    // final step.
    const bool ok = c.ctx
        && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, bytes(*key), nonce) == 1
        && EVP_EncryptUpdate(c.ctx, nullptr, &length, bytes(out), headerSize) == 1
        && EVP_EncryptUpdate(c.ctx, cipherText, &length, bytes(clear), int(clear.size())) == 1
        && EVP_EncryptFinal_ex(c.ctx, cipherText + length, &length) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, tagSize, cipherText + clear.size()) == 1;
    if (!ok) {
        failWith(error, QStringLiteral("encryption failed"));
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> AesGcmProtector::unprotect(const QByteArray& data, QString* error)
{
    // The shortest valid value is 30 bytes, the form of an empty secret. Checking this first keeps
    // the header reads in bounds and clearSize from going negative.
    if (data.size() < headerSize + nonceSize + tagSize || quint8(data[0]) != formatVersion) {
        failWith(error, QStringLiteral("the protected value is damaged or of an unknown format"));
        return std::nullopt;
    }
    const quint8 sourceId = quint8(data[1]);
    KeySource* source = nullptr;
    // Matches by id without asking available(); a source that cannot deliver its key reports that
    // through keyOf().
    for (const auto& candidate : m_sources) {
        if (candidate->id() == sourceId)
            source = candidate.get();
    }
    if (!source) {
        failWith(error, QStringLiteral("the value was protected with a key this system does not keep"));
        return std::nullopt;
    }
    const std::optional<QByteArray> key = keyOf(*source, error);
    if (!key)
        return std::nullopt;

    const qsizetype clearSize = data.size() - headerSize - nonceSize - tagSize;
    const unsigned char* nonce = bytes(data) + headerSize;
    const unsigned char* cipherText = nonce + nonceSize;
    QByteArray clear(clearSize, Qt::Uninitialized);
    QByteArray tag(reinterpret_cast<const char*>(cipherText + clearSize), tagSize);
    CipherContext c;
    int length = 0;
    // Mirrors the steps of protect(), but the expected tag must be set before the final call,
    // which compares it. Until that call succeeds the bytes in clear are unverified and must not
    // leave this method.
    const bool ok = c.ctx
        && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, bytes(*key), nonce) == 1
        && EVP_DecryptUpdate(c.ctx, nullptr, &length, bytes(data), headerSize) == 1
        && EVP_DecryptUpdate(c.ctx, bytes(clear), &length, cipherText, int(clearSize)) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(c.ctx, bytes(clear) + length, &length) == 1;
    if (!ok) {
        // GCM gives the same failure for a wrong key and for altered data, so the message has to
        // name both.
        failWith(error, QStringLiteral("the value was protected under another key (another account or a lost key) or is damaged"));
        return std::nullopt;
    }
    return clear;
}

} // namespace orvane::platform
