#pragma once

#include "server/api_request.h"
#include "server/sql.h"

#include <QString>

#include <optional>

namespace orvane::server {

/// The signed-in caller's user id, or an ApiFailure with code "401".
qint64 signedInUser(SqlConnection& c, const ApiRequest& request);
/// The caller's user id when the request carries a valid token.
std::optional<qint64> optionalUser(SqlConnection& c, const ApiRequest& request);

/// Milliseconds since 1970 as ISO 8601 UTC text with milliseconds.
QString isoTime(qint64 ms);

/// A text field held to `min`–`max` characters and free of control
/// characters (line breaks and tabs allowed where `multiline`).
void checkText(const QString& value, const char* field, qsizetype min, qsizetype max, bool multiline = false);
/// The same for an e-mail address (lower-cased by the caller).
void checkEmail(const QString& address);

/// The path segment as a positive id.
qint64 segmentId(const ApiRequest& request);

/// The fields of the request's form body, or an ApiFailure.
api::FieldMap formOf(const ApiRequest& request);

api::Envelope accountRequest(ApiContext& context, const ApiRequest& request);
api::Envelope backupRequest(ApiContext& context, const ApiRequest& request);
/// GET /synV2/one/<id>, written straight from the stored bytes: a backup
/// of many megabytes is never turned into UTF-16 and back.
QByteArray backupDownload(ApiContext& context, const ApiRequest& request);
api::Envelope marketRequest(ApiContext& context, const ApiRequest& request);
api::Envelope infoRequest(ApiContext& context, const ApiRequest& request);

} // namespace orvane::server
