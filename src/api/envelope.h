#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace orvane::api {

/// The answer of every endpoint except the assistant's stream: `success`,
/// `code` (text; "401" means not signed in), `message`, `data` (absent when
/// undefined).
struct Envelope {
    bool success = false;
    QString code;
    QString message;
    QJsonValue data = QJsonValue::Undefined;

    /// A successful answer: code "200", message "ok".
    static Envelope ok(QJsonValue data = QJsonValue::Undefined);
    /// An unsuccessful answer with its code and the reason shown to the user.
    static Envelope failure(QString code, QString message);

    /// Reads an envelope from a parsed body; `data` is taken as it is and
    /// read by the endpoint's own type.
    static std::optional<Envelope> fromJson(const QJsonValue& value, QString* error = nullptr);
    /// The same from body bytes; malformed JSON is a fault with its reason.
    static std::optional<Envelope> fromBody(const QByteArray& body, QString* error = nullptr);
    QJsonObject toJson() const;
    QByteArray toBody() const;
};

/// Result codes the server uses in `code`.
namespace codes {
inline const QString ok = QStringLiteral("200");
inline const QString badRequest = QStringLiteral("400");
inline const QString notSignedIn = QStringLiteral("401");
inline const QString forbidden = QStringLiteral("403");
inline const QString notFound = QStringLiteral("404");
inline const QString conflict = QStringLiteral("409");
inline const QString tooLarge = QStringLiteral("413");
inline const QString tooManyRequests = QStringLiteral("429");
inline const QString serverError = QStringLiteral("500");
inline const QString unavailable = QStringLiteral("503");
} // namespace codes

/// A JSON body parsed to a value, or a fault naming the reason and offset.
std::optional<QJsonValue> parseJsonBody(const QByteArray& body, QString* error);

} // namespace orvane::api
