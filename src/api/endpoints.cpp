#include "api/endpoints.h"

#include <QByteArray>
#include <QUrl>

#include <array>

namespace orvane::api {

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr auto G = Method::Get;
constexpr auto P = Method::Post;
constexpr auto E = AnswerKind::Envelope;

const std::array<EndpointRoute, 24> table{{
    {Endpoint::Login, P, "/user/login"_L1, false, BodyKind::Form, E, false},
    {Endpoint::Register, P, "/user/register/pro"_L1, false, BodyKind::Json, E, false},
    {Endpoint::SendEmailCode, G, "/user/email-code"_L1, false, BodyKind::Query, E, false},
    {Endpoint::UpdateEmail, P, "/user/update-email"_L1, false, BodyKind::Json, E, true},
    {Endpoint::UpdatePwd, P, "/user/update-pwd"_L1, false, BodyKind::Json, E, false},
    {Endpoint::UserInfo, G, "/user"_L1, false, BodyKind::None, E, true},
    {Endpoint::BackupList, G, "/synV2"_L1, false, BodyKind::None, E, true},
    {Endpoint::BackupUpload, P, "/synV2"_L1, false, BodyKind::Json, E, true},
    {Endpoint::BackupOne, G, "/synV2/one/"_L1, true, BodyKind::None, E, true},
    {Endpoint::BackupRemove, P, "/synV2/remove/"_L1, true, BodyKind::None, E, true},
    {Endpoint::NewVersion, G, "/versions/"_L1, true, BodyKind::None, E, false},
    {Endpoint::GroupQrcode, G, "/groups_qrcode"_L1, false, BodyKind::None, E, false},
    {Endpoint::Friends, G, "/friends"_L1, false, BodyKind::None, E, false},
    {Endpoint::NoticeNew, G, "/notice/new"_L1, false, BodyKind::None, E, false},
    {Endpoint::AiCommand, P, "/ai/command"_L1, false, BodyKind::Form, E, false},
    {Endpoint::MarketPage, G, "/command/page"_L1, false, BodyKind::Query, E, false},
    {Endpoint::MarketClassList, G, "/command-class/list"_L1, false, BodyKind::None, E, false},
    {Endpoint::MarketShare, P, "/command"_L1, false, BodyKind::Json, E, true},
    {Endpoint::MarketUse, P, "/command/use"_L1, false, BodyKind::Json, E, true},
    {Endpoint::MarketDelete, P, "/command/delete/"_L1, true, BodyKind::None, E, true},
    {Endpoint::MarketUnUse, P, "/command/unUse/"_L1, true, BodyKind::None, E, true},
    {Endpoint::AiChat, P, "/ai"_L1, false, BodyKind::Json, AnswerKind::EventStream, false},
    {Endpoint::Download, G, "/download/17"_L1, false, BodyKind::None, E, false},
    {Endpoint::Logout, P, "/user/logout"_L1, false, BodyKind::None, E, true},
}};

} // namespace

std::span<const EndpointRoute> endpoints()
{
    return table;
}

const EndpointRoute& routeOf(Endpoint endpoint)
{
    return table[static_cast<size_t>(endpoint)];
}

QString pathOf(Endpoint endpoint, const QString& segment)
{
    const EndpointRoute& route = routeOf(endpoint);
    QString path = route.path;
    if (route.segment)
        path += QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return path;
}

std::optional<EndpointMatch> matchEndpoint(Method method, QStringView path)
{
    for (const EndpointRoute& route : table) {
        if (route.method != method)
            continue;
        if (!route.segment) {
            if (path == QStringView(QString(route.path)))
                return EndpointMatch{&route, {}};
            continue;
        }
        const QString prefix = route.path;
        if (!path.startsWith(prefix) || path.size() == prefix.size())
            continue;
        const QStringView raw = path.mid(prefix.size());
        if (raw.contains(u'/'))
            continue;
        const QString segment = QUrl::fromPercentEncoding(raw.toUtf8());
        if (segment.isEmpty() || segment.contains(u'/'))
            continue;
        return EndpointMatch{&route, segment};
    }
    return std::nullopt;
}

QLatin1StringView methodName(Method method)
{
    return method == Method::Get ? "GET"_L1 : "POST"_L1;
}

} // namespace orvane::api
