/*
 * Parses probe output into a JSON object and reads typed members from it. Callers parse first,
 * then pass the object and one `ok` flag through several reads. An empty result alone does not
 * tell absent from malformed; the flag does. No reader sets it back to true, so the caller must
 * start it as true.
 */
#include "core/session/monitor/probe_json.h"

#include <cmath>
#include <limits>

namespace orvane::core::probe_json {

std::optional<Json> parse(const QByteArray& output, QString* error)
{
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches.
    Json document = Json::parse(output.constBegin(), output.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        *error = output.trimmed().isEmpty() ? QStringLiteral("empty output") : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document;
}

std::optional<QString> text(const Json& object, const char* key, bool* ok)
{
    const std::string encodedKey = std::string(key) + "_b64";
    // A null encoded member counts as absent, and the plain key is tried instead.
    if (const auto it = object.find(encodedKey); it != object.end() && !it->is_null()) {
        if (!it->is_string()) {
            *ok = false;
            return std::nullopt;
        }
        const std::string& value = it->get_ref<const std::string&>();
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            *ok = false;
            return std::nullopt;
        }
        return QString::fromUtf8(*decoded);
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string()) {
        *ok = false;
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> integer(const Json& object, const char* key, bool* ok)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_number_unsigned() && it->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(it->get<quint64>());
    // Unsigned values above the qint64 maximum reach this test as well, since they also count as
    // integers: 9223372036854775808 converts to a negative number and is refused.
    if (it->is_number_integer() && it->get<qint64>() >= 0)
        return it->get<qint64>();
    *ok = false;
    return std::nullopt;
}

std::optional<double> real(const Json& object, const char* key, bool* ok)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number()) {
        *ok = false;
        return std::nullopt;
    }
    const double value = it->get<double>();
    if (!std::isfinite(value)) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

} // namespace orvane::core::probe_json
