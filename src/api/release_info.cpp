#include "api/release_info.h"

namespace orvane::api {

std::optional<VersionInfo> VersionInfo::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<VersionInfo>(value, "version", error, [](JsonFields& f) {
        return VersionInfo{f.integer("versNum"), f.text("downUrl"), f.text("note"), f.text("createAt")};
    });
}

QJsonObject VersionInfo::toJson() const
{
    return {{QStringLiteral("versNum"), versNum}, {QStringLiteral("downUrl"), downUrl}, {QStringLiteral("note"), note},
        {QStringLiteral("createAt"), createAt}};
}

std::optional<GroupQrcode> GroupQrcode::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<GroupQrcode>(value, "group", error, [](JsonFields& f) {
        GroupQrcode g;
        g.id = f.integer("id");
        g.name = f.text("name");
        g.url = f.text("url");
        g.type = f.integer("type");
        g.state = f.integer("state");
        return g;
    });
}

QJsonObject GroupQrcode::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("url"), url},
        {QStringLiteral("type"), type}, {QStringLiteral("state"), state}};
}

std::optional<Friend> Friend::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<Friend>(value, "partner", error, [](JsonFields& f) {
        Friend p;
        p.id = f.integer("id");
        p.name = f.text("name");
        p.description = f.text("description");
        p.svgBlack = f.text("svgBlack");
        p.svgWhite = f.text("svgWhite");
        p.url = f.text("url");
        p.state = f.integer("state");
        p.sort = f.integer("sort", 0);
        return p;
    });
}

QJsonObject Friend::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("description"), description},
        {QStringLiteral("svgBlack"), svgBlack}, {QStringLiteral("svgWhite"), svgWhite}, {QStringLiteral("url"), url},
        {QStringLiteral("state"), state}, {QStringLiteral("sort"), sort}};
}

std::optional<Notice> Notice::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<Notice>(value, "notice", error, [](JsonFields& f) {
        Notice n;
        n.id = f.integer("id");
        n.title = f.text("title");
        n.content = f.text("content");
        n.url = f.optionalText("url");
        return n;
    });
}

QJsonObject Notice::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("content"), content}};
    putOptional(o, "url", url);
    return o;
}

} // namespace orvane::api
