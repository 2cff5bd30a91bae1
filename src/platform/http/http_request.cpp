#include "platform/http/http_request.h"

#include <QRandomGenerator>

namespace orvane::platform {

namespace {

// A name or file name inside a quoted Content-Disposition parameter: quotes
// and line breaks would end it early, so they are percent-encoded as
// browsers do.
QByteArray quotedParameter(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

QByteArray newBoundary(const QList<HttpFormPart>& parts)
{
    for (;;) {
        QByteArray boundary = "----orvane" + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        bool found = false;
        for (const HttpFormPart& part : parts)
            found = found || part.data.contains(boundary);
        if (!found)
            return boundary;
    }
}

} // namespace

HttpRequest HttpRequest::get(const QUrl& url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

HttpRequest HttpRequest::json(const QByteArray& method, const QUrl& url, const QJsonDocument& document)
{
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = document.toJson(QJsonDocument::Compact);
    request.setHeader("Content-Type", "application/json");
    return request;
}

HttpRequest HttpRequest::multipart(const QUrl& url, const QList<HttpFormPart>& parts)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    QByteArray contentType;
    request.body = encodeMultipart(parts, &contentType);
    request.setHeader("Content-Type", contentType);
    return request;
}

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray encodeMultipart(const QList<HttpFormPart>& parts, QByteArray* contentType)
{
    const QByteArray boundary = newBoundary(parts);
    QByteArray body;
    for (const HttpFormPart& part : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedParameter(part.name) + '"';
        if (!part.fileName.isNull())
            body += "; filename=\"" + quotedParameter(part.fileName.toUtf8()) + '"';
        body += "\r\n";
        QByteArray type = part.contentType;
        type.replace('\r', "").replace('\n', ""); // a line break would start a header of its own
        if (!type.isEmpty())
            body += "Content-Type: " + type + "\r\n";
        else if (!part.fileName.isNull())
            body += "Content-Type: application/octet-stream\r\n";
        body += "\r\n" + part.data + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    if (contentType)
        *contentType = "multipart/form-data; boundary=" + boundary;
    return body;
}

} // namespace orvane::platform
