/*
 * Holds the checks that request handlers share and passes requests to the handler group for their
 * endpoint. A check that rejects its input calls fail, which raises ApiFailure, so handlers can
 * use the returned values untested; handleRequest turns that exception into a reply body. Other
 * exceptions, such as database faults, pass through to its caller.
 */
#include "server/handler_support.h"

#include "server/security.h"

#include <QDateTime>

namespace orvane::server {

using namespace api;

std::optional<qint64> optionalUser(SqlConnection& c, const ApiRequest& request)
{
    // A token of 129 characters counts as not signed in and costs no hash or query; one of 128 is
    // still looked up.
    if (request.token.isEmpty() || request.token.size() > 128)
        return std::nullopt;
    // The lookup uses the token's hash, so the query never carries the token itself. Expiry is
    // strict: a row whose expires_at equals the current time no longer matches.
    const SqlRows rows = c.query("SELECT t.user_id FROM tokens t JOIN users u ON u.id = t.user_id"
                                 " WHERE t.hash = ? AND t.expires_at > ? AND u.disabled = 0",
        {sha256Hex(request.token), nowMs()});
    if (rows.empty())
        return std::nullopt;
    return rows[0].integer(0);
}

qint64 signedInUser(SqlConnection& c, const ApiRequest& request)
{
    if (auto user = optionalUser(c, request))
        return *user;
    // No return follows, so this relies on fail throwing.
    fail(codes::notSignedIn, QStringLiteral("not signed in, or the sign-in has expired; please sign in"));
}

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

void checkText(const QString& value, const char* field, qsizetype min, qsizetype max, bool multiline)
{
    // Sizes are QString's UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() < min)
        fail(codes::badRequest, min == 1 ? QStringLiteral("\"%1\" must not be empty").arg(QLatin1StringView(field))
                                         : QStringLiteral("\"%1\" needs at least %2 characters")
                                               .arg(QLatin1StringView(field))
                                               .arg(min));
    if (value.size() > max)
        fail(codes::tooLarge,
            QStringLiteral("\"%1\" is longer than %2 characters").arg(QLatin1StringView(field)).arg(max));
    for (QChar ch : value) {
        const bool allowed = multiline && (ch == u'\n' || ch == u'\t' || ch == u'\r');
        if (ch.unicode() < 0x20 && !allowed)
            fail(codes::badRequest, QStringLiteral("\"%1\" holds a control character").arg(QLatin1StringView(field)));
    }
}

void checkEmail(const QString& address)
{
    checkText(address, "email", 3, 254);
    const qsizetype at = address.indexOf(u'@');
    // After the length check, "a@b" passes with at = 1. "@ab" fails on at = 0, "ab@" on at = size
    // - 1, and "a@b@c" because the first and last @ differ (1 and 3).
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1 || address.contains(u' ')
        || address.contains(u'<') || address.contains(u'>'))
        fail(codes::badRequest, QStringLiteral("\"%1\" is not an e-mail address").arg(address));
}

qint64 segmentId(const ApiRequest& request)
{
    bool ok = false;
    const qint64 id = request.segment.toLongLong(&ok);
    // Empty, non-numeric and overflowing segments leave ok false; "0" and "-5" parse but are
    // refused too. All are reported as a missing item, with the echoed text cut to 64 characters.
    if (!ok || id <= 0)
        fail(codes::notFound, QStringLiteral("no such item: %1").arg(request.segment.left(64)));
    return id;
}

api::FieldMap formOf(const ApiRequest& request)
{
    QString error;
    api::FieldMap fields = parseForm(request.body, request.contentType, &error);
    if (!error.isEmpty())
        fail(codes::badRequest, error);
    return fields;
}

QByteArray handleRequest(ApiContext& context, const ApiRequest& request)
{
    try {
        switch (request.route->endpoint) {
        case Endpoint::Login:
        case Endpoint::Register:
        case Endpoint::SendEmailCode:
        case Endpoint::UpdateEmail:
        case Endpoint::UpdatePwd:
        case Endpoint::UserInfo:
        case Endpoint::Logout:
            return accountRequest(context, request).toBody();
        case Endpoint::BackupOne:
            return backupDownload(context, request);
        case Endpoint::BackupList:
            return backupRequest(context, request).toBody();
        case Endpoint::BackupUpload:
        case Endpoint::BackupRemove:
            break; // batched: prepareWrite
        case Endpoint::MarketPage:
        case Endpoint::MarketClassList:
        case Endpoint::MarketShare:
        case Endpoint::MarketUse:
        case Endpoint::MarketDelete:
        case Endpoint::MarketUnUse:
            return marketRequest(context, request).toBody();
        case Endpoint::NewVersion:
        case Endpoint::GroupQrcode:
        case Endpoint::Friends:
        case Endpoint::NoticeNew:
        case Endpoint::Download:
            return infoRequest(context, request).toBody();
        case Endpoint::AiChat:
        // HttpServer::Impl::answer deals with these two itself before it hands work to a worker.
        case Endpoint::AiCommand:
            break;
        }
        return Envelope::failure(codes::notFound, QStringLiteral("not served here")).toBody();
    } catch (const ApiFailure& failure) {
        return failure.envelope().toBody();
    }
}

} // namespace orvane::server
