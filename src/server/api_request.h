#pragma once

#include "api/endpoints.h"
#include "api/envelope.h"
#include "api/json_fields.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace orvane::server {

class Database;
class Mailer;
class SqlConnection;
struct Options;

/// One request as the handlers see it, read off the connection.
struct ApiRequest {
    const api::EndpointRoute* route = nullptr;
    QString segment;
    QByteArray body;
    QByteArray contentType;
    api::FieldMap query;
    QString token;    // the `itoken` header; empty when absent
    QString clientIp; // for rate limits
};

/// What the handlers share: the database, the options, the mail out.
struct ApiContext {
    Database& db;
    const Options& options;
    Mailer& mailer;
};

/// Thrown by a handler to answer with an unsuccessful envelope.
class ApiFailure : public std::exception {
public:
    ApiFailure(QString code, QString message)
        : m_envelope(api::Envelope::failure(std::move(code), std::move(message)))
    {
    }
    const api::Envelope& envelope() const { return m_envelope; }
    const char* what() const noexcept override { return "api failure"; }

private:
    api::Envelope m_envelope;
};

[[noreturn]] inline void fail(const QString& code, const QString& message)
{
    throw ApiFailure(code, message);
}

/// Answers every endpoint but the assistant's two with the envelope's
/// bytes, on a worker thread (it blocks on the database and on password
/// hashing).
QByteArray handleRequest(ApiContext& context, const ApiRequest& request);

/// A write checked and parsed on a worker, to run in a batch of the
/// `WriteBatcher` (backup uploads and removals); `failure` is the answer
/// when it never gets there.
struct PreparedWrite {
    QByteArray failure;
    std::function<QByteArray(SqlConnection&)> job;
};
bool isBatchedWrite(api::Endpoint endpoint);
PreparedWrite prepareWrite(ApiContext& context, const ApiRequest& request);

/// The fields of a form body, multipart or URL-encoded.
api::FieldMap parseForm(const QByteArray& body, const QByteArray& contentType, QString* error);
/// The fields of a URL query (without the "?").
api::FieldMap parseQuery(const QByteArray& query);

/// The JSON body of a request parsed to an object with `T::fromJson`,
/// or an ApiFailure saying what is wrong.
template <class T>
T jsonRequest(const ApiRequest& request)
{
    QString error;
    auto value = api::parseJsonBody(request.body, &error);
    std::optional<T> parsed = value ? T::fromJson(*value, &error) : std::nullopt;
    if (!parsed)
        fail(api::codes::badRequest, error);
    return std::move(*parsed);
}

} // namespace orvane::server
