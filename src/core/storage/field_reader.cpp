/*
 * Turns the numbered fields of one stored record into typed values for its adapter. The typed
 * getters look a field up through raw, which treats null as absent, and then check the stored
 * kind. A failure does not interrupt reading: the getter returns a default or nothing, the first
 * message is kept, and ok() tells at the end whether the record is usable. Secrets are read as
 * text and then handed to the codec, where a failure leaves a warning instead of an error.
 */
#include "core/storage/field_reader.h"

#include "core/storage/secret_codec.h"

namespace orvane::core {

FieldReader::FieldReader(QString recordName, std::map<quint8, StoreValue> fields,
                         const SecretCodec* secrets)
    : m_recordName(std::move(recordName)), m_fields(std::move(fields)), m_secrets(secrets)
{
}

const StoreValue* FieldReader::raw(quint8 field) const
{
    const auto it = m_fields.find(field);
    if (it == m_fields.end() || it->second.isNull())
        return nullptr;
    return &it->second;
}

void FieldReader::fail(const QString& message)
{
    // ok() tests this same string, so a message must not be empty to count as a failure.
    if (m_error.isEmpty())
        m_error = message;
}

void FieldReader::failMissing(quint8 field, const char* name)
{
    fail(QStringLiteral("%1 lacks field %2 (%3)").arg(m_recordName).arg(field).arg(QString::fromUtf8(name)));
}

void FieldReader::failWrongKind(quint8 field, const char* name, const char* expected)
{
    // The field must be present and not null, since the result of raw is dereferenced; the callers
    // in this class have checked that.
    fail(QStringLiteral("%1 field %2 (%3) holds a %4, not a %5")
             .arg(m_recordName).arg(field).arg(QString::fromUtf8(name),
                  QString::fromUtf8(StoreValue::kindName(raw(field)->kind())),
                  QString::fromUtf8(expected)));
}

template <class T>
std::optional<T> FieldReader::optional(quint8 field, const char* name, const char* expected)
{
    const StoreValue* value = raw(field);
    if (!value)
        return std::nullopt;
    if (const T* typed = value->as<T>())
        return *typed;
    failWrongKind(field, name, expected);
    return std::nullopt;
}

template <class T>
T FieldReader::required(quint8 field, const char* name, const char* expected)
{
    // Absence has to be caught here, because optional returns nothing for it without failing the
    // reader.
    if (!raw(field)) {
        failMissing(field, name);
        return T();
    }
    // For a wrong kind, optional has already recorded the failure; the default value only lets the
    // adapter carry on to its ok() check.
    return optional<T>(field, name, expected).value_or(T());
}

QString FieldReader::text(quint8 field, const char* name) { return required<QString>(field, name, "text"); }
qint64 FieldReader::integer(quint8 field, const char* name) { return required<qint64>(field, name, "integer"); }
bool FieldReader::boolean(quint8 field, const char* name) { return required<bool>(field, name, "truth value"); }
DateTime FieldReader::dateTime(quint8 field, const char* name) { return required<DateTime>(field, name, "date-time"); }

std::optional<QString> FieldReader::optionalText(quint8 field, const char* name)
{
    return optional<QString>(field, name, "text");
}

std::optional<qint64> FieldReader::optionalInteger(quint8 field, const char* name)
{
    return optional<qint64>(field, name, "integer");
}

std::optional<bool> FieldReader::optionalBool(quint8 field, const char* name)
{
    return optional<bool>(field, name, "truth value");
}

std::optional<DateTime> FieldReader::optionalDateTime(quint8 field, const char* name)
{
    return optional<DateTime>(field, name, "date-time");
}

std::optional<QStringList> FieldReader::optionalTextList(quint8 field, const char* name)
{
    const StoreValue* value = raw(field);
    if (!value)
        return std::nullopt;
    if (const QStringList* list = value->as<QStringList>())
        return *list;
    // One element that is not text fails the whole field instead of being skipped, while an empty
    // list gives an empty text list.
    if (const StoreList* any = value->as<StoreList>()) {
        QStringList texts;
        for (const StoreValue& element : *any) {
            const QString* text = element.as<QString>();
            if (!text) {
                failWrongKind(field, name, "text list");
                return std::nullopt;
            }
            texts.append(*text);
        }
        return texts;
    }
    failWrongKind(field, name, "text list");
    return std::nullopt;
}

QString FieldReader::unprotectText(const QString& stored, const char* name)
{
    // This reason serves the case without a codec, where only text bearing the protected marker
    // fails and unmarked text is returned as it stands.
    QString reason = QStringLiteral("no data protection service is set up");
    std::optional<QString> clear = m_secrets ? m_secrets->unprotect(stored, &reason)
                                             : (SecretCodec::isProtected(stored)
                                                    ? std::nullopt : std::optional<QString>(stored));
    if (clear)
        return *clear;
    // A warning and not fail(), so the record's other fields can still be loaded.
    m_warnings.append(QStringLiteral("%1.%2 could not be unprotected (%3); it reads as empty")
                          .arg(m_recordName, QString::fromUtf8(name), reason));
    return QString();
}

QString FieldReader::secret(quint8 field, const char* name)
{
    const QString stored = text(field, name);
    // ok() covers earlier fields too: once one of them has failed, this returns empty text without
    // calling the codec.
    return ok() ? unprotectText(stored, name) : QString();
}

std::optional<QString> FieldReader::optionalSecret(quint8 field, const char* name)
{
    const std::optional<QString> stored = optionalText(field, name);
    if (!stored)
        return std::nullopt;
    // Nothing means the field is absent; a secret that is present but cannot be unprotected comes
    // back as empty text.
    return unprotectText(*stored, name);
}

} // namespace orvane::core
