#include "api/envelope.h"

#include "api/json_fields.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace orvane::api {

Envelope Envelope::ok(QJsonValue data)
{
    return {true, codes::ok, QStringLiteral("ok"), std::move(data)};
}

Envelope Envelope::failure(QString code, QString message)
{
    return {false, std::move(code), std::move(message), QJsonValue::Undefined};
}

std::optional<Envelope> Envelope::fromJson(const QJsonValue& value, QString* error)
{
    auto object = objectOf(value, QStringLiteral("envelope"), error);
    if (!object)
        return std::nullopt;
    JsonFields f(*object, QStringLiteral("envelope"));
    Envelope e;
    e.success = f.boolean("success");
    e.code = f.text("code");
    e.message = f.text("message", QString());
    e.data = object->value(QLatin1StringView("data"));
    if (!f.ok())
        return parseFault<Envelope>(error, f.error());
    return e;
}

std::optional<Envelope> Envelope::fromBody(const QByteArray& body, QString* error)
{
    auto value = parseJsonBody(body, error);
    if (!value)
        return std::nullopt;
    return fromJson(*value, error);
}

QJsonObject Envelope::toJson() const
{
    QJsonObject o{{QStringLiteral("success"), success}, {QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    if (!data.isUndefined())
        o.insert(QStringLiteral("data"), data);
    return o;
}

QByteArray Envelope::toBody() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<QJsonValue> parseJsonBody(const QByteArray& body, QString* error)
{
    // QJsonDocument takes only objects and lists at the top; wrap the body so
    // that a bare string or number reaches the caller as what it is.
    QByteArray wrapped;
    wrapped.reserve(body.size() + 2);
    wrapped.append('[').append(body).append(']');
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return parseFault<QJsonValue>(error,
            QStringLiteral("malformed JSON: %1 at byte %2")
                .arg(body.trimmed().isEmpty() ? QStringLiteral("empty body") : parseError.errorString())
                .arg(qMax(0, parseError.offset - 1)));
    return doc.array().at(0);
}

} // namespace orvane::api
