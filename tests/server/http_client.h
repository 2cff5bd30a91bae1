#pragma once

#include "api/envelope.h"
#include "api/json_fields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <string>

namespace orvane::test {

struct HttpReply {
    int status = 0; // 0: no answer
    QByteArray body;
    std::map<std::string, std::string> headers;

    /// The body as an envelope; a failed test assertion when it is none.
    api::Envelope envelope() const;
};

/// A blocking HTTP/1.1 client for the tests (Boost.Beast), one connection
/// per request unless `keepAlive` is used.
class HttpClient {
public:
    explicit HttpClient(int port, QString host = QStringLiteral("127.0.0.1"));

    HttpReply get(const QString& target, const QString& token = {}) const;
    HttpReply postJson(const QString& target, const QJsonObject& body, const QString& token = {}) const;
    /// A multipart form, as the desktop client sends it.
    HttpReply postForm(const QString& target, const api::FieldList& fields, const QString& token = {}) const;
    HttpReply post(const QString& target, const QByteArray& body, const QByteArray& contentType,
        const QString& token = {}, const std::map<std::string, std::string>& headers = {}) const;

    int port() const { return m_port; }

private:
    int m_port;
    QString m_host;
};

} // namespace orvane::test
