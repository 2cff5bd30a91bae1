/*
 * Puts secret texts through the codec before they join a record's field list, and remembers the
 * first failure while later fields are still collected.
 */
#include "core/storage/field_writer.h"

#include "core/storage/secret_codec.h"

namespace orvane::core {

std::optional<QString> FieldWriter::protectText(const QString& clear, const char* fieldName)
{
    // Without a codec only empty text can be stored; any other text is refused, not written in
    // clear.
    QString reason = QStringLiteral("no data protection service is set up");
    std::optional<QString> stored = m_secrets ? m_secrets->protect(clear, &reason)
                                              : (clear.isEmpty() ? std::optional<QString>(clear)
                                                                 : std::nullopt);
    if (!stored && m_error.isEmpty())
        m_error = QStringLiteral("Cannot protect secret field %1: %2")
                      .arg(QString::fromUtf8(fieldName), reason);
    return stored;
}

void FieldWriter::writeSecret(quint8 field, const QString& clear, const char* fieldName)
{
    const std::optional<QString> stored = protectText(clear, fieldName);
    // After a failure the field is written as null, which keeps the clear text out of the list;
    // failed() then tells the caller not to store the record.
    write(field, stored ? StoreValue(*stored) : StoreValue());
}

void FieldWriter::writeSecret(quint8 field, const std::optional<QString>& clear, const char* fieldName)
{
    if (clear)
        writeSecret(field, *clear, fieldName);
    else
        write(field, StoreValue());
}

} // namespace orvane::core
