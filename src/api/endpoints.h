#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>

namespace orvane::api {

/// Every endpoint of the cloud service.
enum class Endpoint {
    Login,
    Register,
    SendEmailCode,
    UpdateEmail,
    UpdatePwd,
    UserInfo,
    BackupList,
    BackupUpload,
    BackupOne,
    BackupRemove,
    NewVersion,
    GroupQrcode,
    Friends,
    NoticeNew,
    AiCommand,
    MarketPage,
    MarketClassList,
    MarketShare,
    MarketUse,
    MarketDelete,
    MarketUnUse,
    AiChat,
    Download,
    /// Ends the caller's sign-in on this machine (its token is revoked).
    Logout,
};

enum class Method { Get, Post };

/// How the request carries its fields.
enum class BodyKind {
    None,  // no fields (a path segment at most)
    Json,  // a JSON object body
    Form,  // a form body (multipart or URL-encoded)
    Query, // URL query parameters
};

/// What the answer is.
enum class AnswerKind {
    Envelope,    // the JSON envelope
    EventStream, // server-sent events (the envelope only when refused)
};

/// One row of the endpoint table. With `segment` the path is a prefix and
/// one path segment follows it (a backup id, a version number, …).
struct EndpointRoute {
    Endpoint endpoint;
    Method method;
    QLatin1StringView path;
    bool segment;
    BodyKind body;
    AnswerKind answer;
    /// The request needs the signed-in user's `itoken` header.
    bool signedIn;
};

/// The whole table, in the order of `Endpoint`.
std::span<const EndpointRoute> endpoints();
const EndpointRoute& routeOf(Endpoint endpoint);

/// The path of a request: the table's path, plus `segment` percent-encoded
/// for the endpoints that take one.
QString pathOf(Endpoint endpoint, const QString& segment = {});

/// The endpoint a request names, with its decoded segment.
struct EndpointMatch {
    const EndpointRoute* route = nullptr;
    QString segment;
};

/// Finds the endpoint of a method and a path (without the query). An empty
/// or missing segment, or one holding "/", matches nothing.
std::optional<EndpointMatch> matchEndpoint(Method method, QStringView path);

QLatin1StringView methodName(Method method);

} // namespace orvane::api
