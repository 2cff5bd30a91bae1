#pragma once

#include "core/common/date_time.h"
#include "core/storage/store_value.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orvane::core {

class SecretCodec;

/// The stored fields of one record, by field number, for its adapter to
/// rebuild the record from.
///
/// A required field that is absent (or null) or of the wrong kind marks the
/// reader failed with a message naming the record and field; the record
/// then cannot be decoded. Optional fields read as nothing when absent.
/// Fields the adapter does not ask for are ignored. A secret field whose
/// protected form cannot be turned back reads as empty and leaves a warning.
class FieldReader {
public:
    FieldReader(QString recordName, std::map<quint8, StoreValue> fields, const SecretCodec* secrets);

    QString text(quint8 field, const char* name);
    qint64 integer(quint8 field, const char* name);
    bool boolean(quint8 field, const char* name);
    DateTime dateTime(quint8 field, const char* name);

    std::optional<QString> optionalText(quint8 field, const char* name);
    std::optional<qint64> optionalInteger(quint8 field, const char* name);
    std::optional<bool> optionalBool(quint8 field, const char* name);
    std::optional<DateTime> optionalDateTime(quint8 field, const char* name);
    /// A text list, also when written as a list of any values holding only texts.
    std::optional<QStringList> optionalTextList(quint8 field, const char* name);

    QString secret(quint8 field, const char* name);
    std::optional<QString> optionalSecret(quint8 field, const char* name);
    /// The clear text of a stored secret `stored` (see class comment).
    QString unprotectText(const QString& stored, const char* name);

    /// The stored value, or nullptr when the field is absent or null.
    const StoreValue* raw(quint8 field) const;

    /// Marks the record undecodable (first failure wins).
    void fail(const QString& message);
    /// Marks the record undecodable because the required field `name` is absent.
    void failMissing(quint8 field, const char* name);
    /// Marks the record undecodable because field `name` has the wrong kind.
    void failWrongKind(quint8 field, const char* name, const char* expected);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const QStringList& warnings() const { return m_warnings; }
    const QString& recordName() const { return m_recordName; }

private:
    template <class T>
    std::optional<T> optional(quint8 field, const char* name, const char* expected);
    template <class T>
    T required(quint8 field, const char* name, const char* expected);

    QString m_recordName;
    std::map<quint8, StoreValue> m_fields;
    const SecretCodec* m_secrets;
    QString m_error;
    QStringList m_warnings;
};

} // namespace orvane::core
