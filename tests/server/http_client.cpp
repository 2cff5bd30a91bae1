/*
 * Sends one blocking HTTP request per call over a fresh connection and returns status, body and
 * headers as plain data. The public methods only shape the body and its content type; all of them
 * end in one exchange function, which turns an exception into a reply with status 0. Tests can
 * therefore inspect a refused or broken connection like any other reply, or parse the body as an
 * envelope, which records a test failure if it is not one.
 */
#include "http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Uses a non-fatal expectation, so the test continues with a failure envelope that carries the
// parse error instead of dereferencing an empty optional.
api::Envelope HttpReply::envelope() const
{
    QString error;
    auto e = api::Envelope::fromBody(body, &error);
    EXPECT_TRUE(e.has_value()) << "HTTP " << status << ": " << error.toStdString() << ": " << body.left(300).toStdString();
    return e.value_or(api::Envelope::failure(QStringLiteral("none"), error));
}

HttpClient::HttpClient(int port, QString host)
    : m_port(port)
    , m_host(std::move(host))
{
}

namespace {
HttpReply exchange(const QString& host, int port, http::verb verb, const QString& target, const QByteArray& body,
    const QByteArray& contentType, const QString& token, const std::map<std::string, std::string>& headers)
{
    HttpReply reply;
    try {
        asio::io_context ioc;
        beast::tcp_stream stream(ioc);
        stream.expires_after(std::chrono::seconds(60));
        // make_address accepts numeric addresses only; a name such as "localhost" would throw and
        // come back as status 0.
        stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address(host.toStdString()), uint16_t(port)));
        http::request<http::string_body> req{verb, target.toStdString(), 11};
        req.set(http::field::host, host.toStdString());
        if (!contentType.isEmpty())
            req.set(http::field::content_type, contentType.toStdString());
        if (!token.isEmpty())
            req.set("itoken", token.toStdString());
        // Set after the defaults, so a caller's header replaces a content type, token or host of
        // the same name.
        for (const auto& [k, v] : headers)
            req.set(k, v);
        req.body() = body.toStdString();
        req.keep_alive(false);
        // Adds the Content-Length header. A POST with an empty body needs it too, as length 0,
        // while a GET without a body goes out without one.
        if (verb == http::verb::post || !body.isEmpty())
            req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // 1ULL << 31 is 2147483648 bytes (2 GiB). Without it, Beast's much smaller default limit
        // would make the read of a large download fail.
        parser.body_limit(1ULL << 31);
        http::read(stream, buffer, parser);
        reply.status = int(parser.get().result_int());
        reply.body = QByteArray::fromStdString(parser.get().body());
        // Names keep the case the server sent, and the map compares them case-sensitively. For a
        // repeated field the last value wins.
        for (const auto& field : parser.get())
            reply.headers[std::string(field.name_string())] = std::string(field.value());
    } catch (const std::exception& e) {
        // The status is reset because the failure may come after it was filled in; the body then
        // holds the exception text.
        reply.status = 0;
        reply.body = QByteArray(e.what());
    }
    return reply;
}
} // namespace

HttpReply HttpClient::get(const QString& target, const QString& token) const
{
    return exchange(m_host, m_port, http::verb::get, target, {}, {}, token, {});
}

HttpReply HttpClient::postJson(const QString& target, const QJsonObject& body, const QString& token) const
{
    return post(target, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json", token);
}

HttpReply HttpClient::postForm(const QString& target, const api::FieldList& fields, const QString& token) const
{
    const QByteArray boundary = "----orvane-test-boundary-7MA4YWxkTrZu0gW";
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // Names and values are inserted unescaped, so a name must contain no quote or line break
        // and a value must not contain the boundary line.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n"
            + value.toUtf8() + "\r\n";
    }
    // The two trailing dashes mark the end of the form. The header below names the boundary
    // without the two leading dashes that each delimiter line adds.
    body += "--" + boundary + "--\r\n";
    return post(target, body, "multipart/form-data; boundary=" + boundary, token);
}

HttpReply HttpClient::post(const QString& target, const QByteArray& body, const QByteArray& contentType,
    const QString& token, const std::map<std::string, std::string>& headers) const
{
    return exchange(m_host, m_port, http::verb::post, target, body, contentType, token, headers);
}

} // namespace orvane::test
