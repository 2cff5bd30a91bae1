/*
 * Hashes and checks passwords, makes random tokens and codes, and counts hits against rate limits
 * kept in the database. Passwords go through the deliberately slow Argon2id, other texts through
 * plain SHA-256. The random values share one helper that throws rather than return weak bytes. The
 * rate limit functions hold no state here: they work on the caller's connection and take the time
 * as an argument, so one `now` can serve several calls.
 */
#include "server/security.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QByteArray>
#include <QDateTime>

#include <stdexcept>

namespace orvane::server {

namespace {
// OWASP's minimum for Argon2id: 19 MiB, two passes, one lane. About 20 ms
// here, on a worker thread, never an I/O thread.
constexpr uint32_t argonPasses = 2;
constexpr uint32_t argonMemoryKiB = 19 * 1024;
constexpr uint32_t argonLanes = 1;
constexpr size_t saltBytes = 16;
constexpr size_t hashBytes = 32;

QByteArray randomBytes(int n)
{
    // Left unfilled because RAND_bytes overwrites every byte, or the function throws.
    QByteArray out(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw std::runtime_error("the system's random source failed");
    return out;
}
} // namespace

QString hashPassword(const QString& password)
{
    const QByteArray pwd = password.toUtf8();
    const QByteArray salt = randomBytes(saltBytes);
    // The length includes the closing NUL, which is where the conversion to QString below stops.
    const size_t length = argon2_encodedlen(argonPasses, argonMemoryKiB, argonLanes, saltBytes, hashBytes, Argon2_id);
    QByteArray encoded(qsizetype(length), '\0');
    const int rc = argon2id_hash_encoded(argonPasses, argonMemoryKiB, argonLanes, pwd.constData(), size_t(pwd.size()),
        salt.constData(), saltBytes, hashBytes, encoded.data(), length);
    if (rc != ARGON2_OK)
        throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(rc));
    return QString::fromLatin1(encoded.constData());
}

bool verifyPassword(const QString& password, const QString& encoded)
{
    const QByteArray pwd = password.toUtf8();
    const QByteArray enc = encoded.toLatin1();
    // Passes, memory and lanes are read from the encoded text, so hashes made with other constants
    // still verify. Malformed text gives false, like a wrong password.
    return argon2id_verify(enc.constData(), pwd.constData(), size_t(pwd.size())) == ARGON2_OK;
}

QString newToken()
{
    return QString::fromLatin1(randomBytes(32).toHex());
}

QString newEmailCode()
{
    // Rejection sampling keeps the six digits uniform.
    for (;;) {
        const QByteArray b = randomBytes(4);
        // Without the uint8_t casts a byte of 0x80 or more could be sign-extended and set all
        // higher bits.
        const uint32_t v = uint32_t(uint8_t(b[0])) << 24 | uint32_t(uint8_t(b[1])) << 16 | uint32_t(uint8_t(b[2])) << 8
            | uint32_t(uint8_t(b[3]));
        // 4294000000 is the largest multiple of 1000000 that fits in 32 bits; taking the rest too
        // would favour low codes. A `v` of 7000042 leaves 42 and becomes "000042".
        if (v < 4294000000u)
            return QStringLiteral("%1").arg(v % 1000000u, 6, 10, QLatin1Char('0'));
    }
}

QString sha256Hex(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// With a window of 60000 started at 100000, a hit at 159999 still adds one, and a hit at 160000
// starts a new window with a count of 1.
bool hitRateLimit(SqlConnection& c, const RateLimit& rule, qint64 now)
{
    // One statement, so two instances counting the same bucket at once
    // never lose a hit: a window that has run out starts again at 1.
    const SqlRows rows = c.query("INSERT INTO rate_limits (bucket, window_start, hits) VALUES (?, ?, 1)"
                                 " ON CONFLICT (bucket) DO UPDATE SET"
                                 " hits = CASE WHEN rate_limits.window_start <= ? THEN 1 ELSE rate_limits.hits + 1 END,"
                                 " window_start = CASE WHEN rate_limits.window_start <= ? THEN ?"
                                 " ELSE rate_limits.window_start END"
                                 " RETURNING hits",
        {rule.bucket, now, now - rule.windowMs, now - rule.windowMs, now});
    // The hit is already counted here, so with a limit of 5 the fifth passes and the sixth fails.
    return !rows.empty() && rows[0].integer(0) <= rule.limit;
}

bool withinRateLimit(SqlConnection& c, const RateLimit& rule, qint64 now)
{
    const SqlRows rows = c.query("SELECT hits FROM rate_limits WHERE bucket = ? AND window_start > ?",
        {rule.bucket, now - rule.windowMs});
    // No row means no running window. The test is strict because the next hit is not yet counted:
    // with a limit of 5, four hits pass and five do not.
    return rows.empty() || rows[0].integer(0) < rule.limit;
}

void clearRateLimit(SqlConnection& c, const QString& bucket)
{
    c.query("DELETE FROM rate_limits WHERE bucket = ?", {bucket});
}

} // namespace orvane::server
