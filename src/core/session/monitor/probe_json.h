#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orvane::core::probe_json {

using Json = nlohmann::ordered_json;

/// Why a probe's output was refused; an empty text means it was read.
struct ParseError {
    QString text;
};

/// The document in `output`, or none (with `error`) when it is not JSON.
std::optional<Json> parse(const QByteArray& output, QString* error);

/// A text member: "KEY_b64" (Base64 of UTF-8, as the probes send it) when
/// present, else "KEY" as a plain string. None when absent or null; false
/// through `ok` when present but of another kind or not valid Base64.
std::optional<QString> text(const Json& object, const char* key, bool* ok);

/// A whole number member; none when absent or null; false through `ok` when
/// of another kind (a real, a string, negative).
std::optional<qint64> integer(const Json& object, const char* key, bool* ok);

/// A number member (whole or real); as `integer` otherwise.
std::optional<double> real(const Json& object, const char* key, bool* ok);

} // namespace orvane::core::probe_json
