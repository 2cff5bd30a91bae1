#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane::core {

/// Encryption of a backup's `content` (Base64 text, stored by the server as
/// it is).
///
/// Written: version 2. The key comes from the sync password through scrypt
/// (OpenSSL 3) with a random 16-byte salt; the document is sealed with
/// AES-256-GCM under a random 12-byte nonce. Before Base64 the bytes are
///
///     "ORVB" 0x02 | kdf 0x01 | log2 N | r | p | salt (16) | nonce (12) | ciphertext | tag (16)
///
/// and the 25-byte header is authenticated with the ciphertext, so a changed
/// cost or salt fails like a wrong password.
///
/// Read: version 2, and the first form (no prefix): AES-128-CBC with PKCS#7
/// padding, key and vector the two halves of SHA-256 over the password
/// reversed by UTF-16 unit and joined with `separator`.
class BackupCrypto {
public:
    /// scrypt's cost for new backups: N = 2^17, r = 12, p = 1 (192 MiB of
    /// memory; measured 0.45 s on this machine's cores, see cloud_sync_bench).
    static constexpr int costLog2N = 17;
    static constexpr int costR = 12;
    static constexpr int costP = 1;
    /// The separator of the first form's password shuffle.
    static constexpr char16_t separator = u'_';

    /// The first form's key material: the password's UTF-16 units reversed
    /// and joined with `separator` ("abc" → "c_b_a").
    static QString obfuscatePassword(const QString& password);
    /// The first form's key (16 bytes) and vector (16 bytes).
    static QByteArray legacyKeyAndVector(const QString& password);

    /// Seals `plain` as version 2 with the given cost; Base64 text, or
    /// nothing with `error` set (the system's random source or memory failed).
    static std::optional<QString> encrypt(const QString& password, const QByteArray& plain, QString* error,
                                          int log2N = costLog2N, int r = costR, int p = costP);
    /// Opens a `content` of either form. Nothing, with `error` set, when the
    /// text is not Base64, the password is wrong, or the data was changed.
    static std::optional<QByteArray> decrypt(const QString& password, const QString& content, QString* error);

    /// Whether `content` is of version 2 (else it is read as the first form).
    static bool isVersion2(const QString& content);
};

} // namespace orvane::core
