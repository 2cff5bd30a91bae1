#include "api/json_fields.h"

#include <cmath>

namespace orvane::api {

std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > double(maxJsonInteger))
        return std::nullopt;
    return qint64(d);
}

std::optional<QJsonObject> objectOf(const QJsonValue& value, const QString& what, QString* error)
{
    if (!value.isObject())
        return parseFault<QJsonObject>(error, QStringLiteral("%1: expected an object").arg(what));
    return value.toObject();
}

JsonFields::JsonFields(const QJsonObject& object, QString what)
    : m_object(object)
    , m_what(std::move(what))
{
}

bool JsonFields::present(const char* key) const
{
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    return !v.isUndefined() && !v.isNull();
}

void JsonFields::fault(const char* key, const char* expected)
{
    if (!m_error.isEmpty())
        return;
    if (present(key))
        m_error = QStringLiteral("%1: field \"%2\" must be %3").arg(m_what, QLatin1StringView(key), QLatin1StringView(expected));
    else
        m_error = QStringLiteral("%1: field \"%2\" is missing").arg(m_what, QLatin1StringView(key));
}

QString JsonFields::text(const char* key)
{
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    if (v.isString())
        return v.toString();
    fault(key, "text");
    return {};
}

std::optional<QString> JsonFields::optionalText(const char* key)
{
    if (!present(key))
        return std::nullopt;
    return text(key);
}

QString JsonFields::text(const char* key, const QString& fallback)
{
    return present(key) ? text(key) : fallback;
}

qint64 JsonFields::integer(const char* key)
{
    if (auto n = jsonInteger(m_object.value(QLatin1StringView(key))))
        return *n;
    fault(key, "an integer");
    return 0;
}

std::optional<qint64> JsonFields::optionalInteger(const char* key)
{
    if (!present(key))
        return std::nullopt;
    return integer(key);
}

qint64 JsonFields::integer(const char* key, qint64 fallback)
{
    return present(key) ? integer(key) : fallback;
}

bool JsonFields::boolean(const char* key)
{
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    if (v.isBool())
        return v.toBool();
    fault(key, "true or false");
    return false;
}

bool JsonFields::boolean(const char* key, bool fallback)
{
    return present(key) ? boolean(key) : fallback;
}

QJsonArray JsonFields::list(const char* key)
{
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    if (v.isArray())
        return v.toArray();
    fault(key, "a list");
    return {};
}

QJsonValue JsonFields::value(const char* key)
{
    if (present(key))
        return m_object.value(QLatin1StringView(key));
    fault(key, "present");
    return {};
}

TextFields::TextFields(const FieldMap& fields, QString what)
    : m_fields(fields)
    , m_what(std::move(what))
{
}

QString TextFields::text(const char* key)
{
    const auto it = m_fields.constFind(QLatin1StringView(key));
    if (it != m_fields.constEnd())
        return *it;
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1: field \"%2\" is missing").arg(m_what, QLatin1StringView(key));
    return {};
}

QString TextFields::text(const char* key, const QString& fallback)
{
    return m_fields.contains(QLatin1StringView(key)) ? text(key) : fallback;
}

qint64 TextFields::integer(const char* key)
{
    const QString t = text(key);
    if (!m_error.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    if (ok && n >= -maxJsonInteger && n <= maxJsonInteger)
        return n;
    m_error = QStringLiteral("%1: field \"%2\" must be an integer").arg(m_what, QLatin1StringView(key));
    return 0;
}

qint64 TextFields::integer(const char* key, qint64 fallback)
{
    return m_fields.contains(QLatin1StringView(key)) ? integer(key) : fallback;
}

} // namespace orvane::api
