#pragma once

#include "core/storage/store_value.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace orvane::core {

class SecretCodec;

/// Collects the stored fields of one record for its adapter: field number
/// and value, absent optional fields as null. Secret fields go through the
/// secret codec and are written only in protected form; if that fails the
/// writer is marked failed and the record is not written at all.
class FieldWriter {
public:
    explicit FieldWriter(const SecretCodec* secrets) : m_secrets(secrets) {}

    void write(quint8 field, StoreValue value) { m_fields.emplace_back(field, std::move(value)); }

    template <class T>
    void write(quint8 field, const std::optional<T>& value)
    {
        if (value)
            write(field, StoreValue(*value));
        else
            write(field, StoreValue());
    }

    /// Writes `clear` protected (empty stays empty); `fieldName` names the
    /// field in the error.
    void writeSecret(quint8 field, const QString& clear, const char* fieldName);
    void writeSecret(quint8 field, const std::optional<QString>& clear, const char* fieldName);

    /// The stored form of a secret `clear` text, or nothing after marking the
    /// writer failed (for fields that are secret only for some records).
    std::optional<QString> protectText(const QString& clear, const char* fieldName);

    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const std::vector<std::pair<quint8, StoreValue>>& fields() const { return m_fields; }

private:
    const SecretCodec* m_secrets;
    std::vector<std::pair<quint8, StoreValue>> m_fields;
    QString m_error;
};

} // namespace orvane::core
