#pragma once

#include "core/storage/byte_writer.h"
#include "core/storage/store_value.h"

#include <QString>

namespace orvane::core {

class AdapterRegistry;
class SecretCodec;

/// Writes tagged values in the box format. The tag follows the value's kind:
/// null 0, integer 1 (as a double), real 2, truth value 3, text 4, byte list
/// 5, integer/real/truth/text lists 6–9, any other list 10, map 11,
/// date-time 18, and a record 32 + its registered type id with its fields in
/// increasing field number.
class ValueEncoder {
public:
    ValueEncoder(const AdapterRegistry& adapters, const SecretCodec* secrets)
        : m_adapters(adapters), m_secrets(secrets) {}

    /// Appends `value` to `out`; false and `error` set for a record whose
    /// type has no adapter ("Cannot write, unknown type: …"), a secret field
    /// that cannot be protected, or a text or list too long for its count.
    bool write(ByteWriter& out, const StoreValue& value, QString* error) const;

private:
    bool writeRecord(ByteWriter& out, const StoreRecord& record, QString* error) const;

    const AdapterRegistry& m_adapters;
    const SecretCodec* m_secrets;
};

} // namespace orvane::core
