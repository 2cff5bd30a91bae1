#pragma once

#include "core/storage/byte_reader.h"
#include "core/storage/store_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::core {

class AdapterRegistry;
class SecretCodec;

/// Reads tagged values in the box format (see `ValueEncoder`; tag 16, a
/// date-time without zone, is read as local time).
///
/// Anything it cannot decode — an unknown or unsupported tag or type id, a
/// record lacking a required field, malformed UTF-8, an integer that is not
/// a finite number, a count larger than the bytes left, nesting deeper than
/// `maxDepth` — gives nothing and an error; it never reads past the range.
class ValueDecoder {
public:
    /// Lists and maps nested deeper than this are refused (a hostile file
    /// could otherwise exhaust the stack).
    static constexpr int maxDepth = 64;

    ValueDecoder(const AdapterRegistry& adapters, const SecretCodec* secrets)
        : m_adapters(adapters), m_secrets(secrets) {}

    /// Reads one value. Secret fields that cannot be unprotected read as
    /// empty and add a line to `warnings` (when given).
    std::optional<StoreValue> read(ByteReader& in, QString* error, QStringList* warnings) const;

    /// The integer a stored double stands for (truncated toward zero,
    /// clamped to 64 bits); nothing for NaN and infinities.
    static std::optional<qint64> doubleToInteger(double value);

private:
    struct Context {
        QString* error;
        QStringList* warnings;
    };

    std::optional<StoreValue> read(ByteReader& in, Context& context, int depth) const;
    std::optional<StoreValue> readRecord(ByteReader& in, int typeId, Context& context, int depth) const;

    const AdapterRegistry& m_adapters;
    const SecretCodec* m_secrets;
};

} // namespace orvane::core
