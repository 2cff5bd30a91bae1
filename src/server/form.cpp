/*
 * Turns URL queries and form bodies into a field map. parseForm picks the format by content type,
 * passing URL-encoded bodies to parseQuery and walking multipart bodies itself.
 */
#include "server/api_request.h"

#include <QUrlQuery>

namespace orvane::server {

api::FieldMap parseQuery(const QByteArray& query)
{
    api::FieldMap out;
    // "+" is a space in forms and queries; QUrlQuery leaves it as it is.
    QByteArray q = query;
    // Done before percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    q.replace('+', "%20");
    for (const auto& [k, v] : QUrlQuery(QString::fromUtf8(q)).queryItems(QUrl::FullyDecoded))
        out.insert(k, v);
    return out;
}

namespace {

QByteArray parameterOf(const QByteArray& header, const QByteArray& name)
{
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        // Lowercase is used just for the comparison, so name must be lowercase; the value keeps
        // its case, which a boundary needs.
        if (part.toLower().startsWith(name + '=')) {
            QByteArray v = part.mid(name.size() + 1).trimmed();
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

} // namespace

// An empty map can also be a valid empty form, so error tells failure apart.
api::FieldMap parseForm(const QByteArray& body, const QByteArray& contentType, QString* error)
{
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    if (type == "application/x-www-form-urlencoded")
        return parseQuery(body);
    if (type != "multipart/form-data") {
        *error = QStringLiteral("expected a form (multipart/form-data or application/x-www-form-urlencoded)");
        return {};
    }
    const QByteArray boundary = parameterOf(contentType, "boundary");
    if (boundary.isEmpty()) {
        *error = QStringLiteral("multipart form without a boundary");
        return {};
    }
    const QByteArray delimiter = "--" + boundary;
    api::FieldMap out;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) {
        *error = QStringLiteral("multipart form without its boundary");
        return {};
    }
    // Each round begins with at on a delimiter.
    for (;;) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return out; // the closing delimiter
        if (body.mid(at, 2) != "\r\n")
            break;
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            break;
        // Starting right after the blank line lets an empty value match.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            break;
        QByteArray name;
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:"))
                name = parameterOf(l.mid(20), "name");
        }
        // With headersEnd at 60 and next at 69, the value is the 5 bytes from 64. Parts without a
        // name are dropped.
        if (!name.isEmpty())
            out.insert(QString::fromUtf8(name), QString::fromUtf8(body.mid(headersEnd + 4, next - headersEnd - 4)));
        // Skips the line break, which belongs to the delimiter and not to the value.
        at = next + 2;
    }
    *error = QStringLiteral("malformed multipart form");
    return {};
}

} // namespace orvane::server
