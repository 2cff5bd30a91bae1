#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace orvane::api {

/// The fields of a form or a query as they go on the wire, in order.
using FieldList = QList<QPair<QString, QString>>;
/// The fields of a form or a query as they were read (the last value of a
/// repeated name wins).
using FieldMap = QHash<QString, QString>;

/// Reads typed fields out of one JSON object and remembers the first fault.
///
/// Every reader returns a usable value even after a fault (empty text, 0,
/// false), so a `fromJson` reads all its fields in a row and checks `ok()`
/// once at the end. Extra keys are ignored. `null` counts as absent.
/// Integers are JSON numbers without a fraction that a double holds exactly
/// (|n| ≤ 2^53); anything else, huge numbers included, is a fault.
class JsonFields {
public:
    /// `what` names the object in fault texts, e.g. "backup".
    JsonFields(const QJsonObject& object, QString what);

    QString text(const char* key);
    std::optional<QString> optionalText(const char* key);
    /// Text when present, `fallback` when absent.
    QString text(const char* key, const QString& fallback);
    qint64 integer(const char* key);
    std::optional<qint64> optionalInteger(const char* key);
    qint64 integer(const char* key, qint64 fallback);
    bool boolean(const char* key);
    bool boolean(const char* key, bool fallback);
    QJsonArray list(const char* key);
    /// Any JSON value that is present (an object, a list, …).
    QJsonValue value(const char* key);

    bool ok() const { return m_error.isEmpty(); }
    /// The first fault, e.g. `backup: field "userId" must be an integer`.
    const QString& error() const { return m_error; }

private:
    bool present(const char* key) const;
    void fault(const char* key, const char* expected);

    const QJsonObject& m_object;
    QString m_what;
    QString m_error;
};

/// The same for form and query fields, which are all text on the wire.
class TextFields {
public:
    TextFields(const FieldMap& fields, QString what);

    QString text(const char* key);
    QString text(const char* key, const QString& fallback);
    qint64 integer(const char* key);
    qint64 integer(const char* key, qint64 fallback);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    const FieldMap& m_fields;
    QString m_what;
    QString m_error;
};

/// The largest integer a JSON number carries exactly through a double.
inline constexpr qint64 maxJsonInteger = (qint64(1) << 53);

/// A JSON value as an integer, or nothing when it is not one (see JsonFields).
std::optional<qint64> jsonInteger(const QJsonValue& value);

/// Sets `*error` (when given) and returns nothing; for the parsers.
template <class T>
std::optional<T> parseFault(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

/// The object inside `value`, or a fault naming `what` when it is something else.
std::optional<QJsonObject> objectOf(const QJsonValue& value, const QString& what, QString* error);

/// A list of T read from a JSON list (each element through `T::fromJson`).
template <class T>
std::optional<QList<T>> listFromJson(const QJsonValue& value, const QString& what, QString* error)
{
    if (!value.isArray())
        return parseFault<QList<T>>(error, QStringLiteral("%1: expected a list").arg(what));
    QList<T> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString inner;
        auto item = T::fromJson(array.at(i), &inner);
        if (!item)
            return parseFault<QList<T>>(error, QStringLiteral("%1[%2]: %3").arg(what).arg(i).arg(inner));
        out.append(std::move(*item));
    }
    return out;
}

template <class T>
QJsonArray listToJson(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

/// Reads one object with `read(JsonFields&)`; a fault names `what`.
template <class T, class Read>
std::optional<T> readObject(const QJsonValue& value, const char* what, QString* error, Read read)
{
    const QString name = QLatin1StringView(what);
    auto object = objectOf(value, name, error);
    if (!object)
        return std::nullopt;
    JsonFields f(*object, name);
    T out = read(f);
    if (!f.ok())
        return parseFault<T>(error, f.error());
    return out;
}

/// Reads form or query fields with `read(TextFields&)`.
template <class T, class Read>
std::optional<T> readFields(const FieldMap& fields, const char* what, QString* error, Read read)
{
    TextFields f(fields, QLatin1StringView(what));
    T out = read(f);
    if (!f.ok())
        return parseFault<T>(error, f.error());
    return out;
}

/// Inserts `v` under `key` when it is present.
inline void putOptional(QJsonObject& o, const char* key, const std::optional<QString>& v)
{
    if (v)
        o.insert(QLatin1StringView(key), *v);
}

} // namespace orvane::api
