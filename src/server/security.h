#pragma once

#include "server/sql.h"

#include <QString>

namespace orvane::server {

/// Argon2id with its parameters in the encoded text ($argon2id$v=19$m=…).
QString hashPassword(const QString& password);
/// Checks against an encoded hash in constant time.
bool verifyPassword(const QString& password, const QString& encoded);

/// 256 random bits from the system, as 64 hex digits.
QString newToken();
/// A six-digit code from the system's random source.
QString newEmailCode();
/// Lower-case hex SHA-256 of the UTF-8 text; how tokens and codes are stored.
QString sha256Hex(const QString& text);

/// Counts hits of a named bucket in a fixed window, in the database (so
/// every instance shares them). `hitRateLimit` adds one and says whether
/// the bucket is still within `limit`; `withinRateLimit` only reads and
/// says whether one more hit would be.
struct RateLimit {
    QString bucket;
    int limit;
    qint64 windowMs;
};
bool hitRateLimit(SqlConnection& c, const RateLimit& rule, qint64 nowMs);
bool withinRateLimit(SqlConnection& c, const RateLimit& rule, qint64 nowMs);
void clearRateLimit(SqlConnection& c, const QString& bucket);

qint64 nowMs();

} // namespace orvane::server
