#include "api/market.h"

namespace orvane::api {

std::optional<MarketEntry> MarketEntry::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<MarketEntry>(value, "market entry", error, [](JsonFields& f) {
        MarketEntry e;
        e.id = f.text("id");
        e.parentId = f.integer("parentId");
        e.userId = f.integer("userId", 0);
        e.classId = f.integer("classId");
        e.title = f.text("title", QString());
        e.remark = f.text("remark", QString());
        e.content = f.text("content");
        e.share = f.integer("share");
        e.score = f.integer("score");
        e.useNum = f.integer("useNum");
        e.likeNum = f.integer("likeNum");
        e.createTime = f.text("createTime");
        e.updateTime = f.text("updateTime");
        e.deleted = f.integer("deleted");
        e.commandClassName = f.text("commandClassName");
        e.like = f.boolean("like");
        e.use = f.boolean("use");
        e.myself = f.boolean("myself");
        e.userName = f.text("userName");
        e.syncCommandId = f.text("syncCommandId");
        return e;
    });
}

QJsonObject MarketEntry::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("parentId"), parentId}, {QStringLiteral("userId"), userId},
        {QStringLiteral("classId"), classId}, {QStringLiteral("title"), title}, {QStringLiteral("remark"), remark},
        {QStringLiteral("content"), content}, {QStringLiteral("share"), share}, {QStringLiteral("score"), score},
        {QStringLiteral("useNum"), useNum}, {QStringLiteral("likeNum"), likeNum},
        {QStringLiteral("createTime"), createTime}, {QStringLiteral("updateTime"), updateTime},
        {QStringLiteral("deleted"), deleted}, {QStringLiteral("commandClassName"), commandClassName},
        {QStringLiteral("like"), like}, {QStringLiteral("use"), use}, {QStringLiteral("myself"), myself},
        {QStringLiteral("userName"), userName}, {QStringLiteral("syncCommandId"), syncCommandId}};
}

std::optional<MarketPageQuery> MarketPageQuery::fromFields(const FieldMap& fields, QString* error)
{
    return readFields<MarketPageQuery>(fields, "market page", error, [](TextFields& f) {
        MarketPageQuery q;
        q.current = f.integer("current", 1);
        q.size = f.integer("size", 20);
        q.share = f.integer("share", 1);
        q.keyword = f.text("keyword", QString());
        q.classId = f.integer("classId", allClasses);
        return q;
    });
}

FieldList MarketPageQuery::toFields() const
{
    return {{QStringLiteral("current"), QString::number(current)}, {QStringLiteral("size"), QString::number(size)},
        {QStringLiteral("share"), QString::number(share)}, {QStringLiteral("keyword"), keyword},
        {QStringLiteral("classId"), QString::number(classId)}};
}

std::optional<MarketPage> MarketPage::fromJson(const QJsonValue& value, QString* error)
{
    auto object = objectOf(value, QStringLiteral("market page"), error);
    if (!object)
        return std::nullopt;
    JsonFields f(*object, QStringLiteral("market page"));
    MarketPage page;
    const QJsonArray records = f.list("records");
    page.total = f.integer("total");
    if (!f.ok())
        return parseFault<MarketPage>(error, f.error());
    auto entries = listFromJson<MarketEntry>(records, QStringLiteral("records"), error);
    if (!entries)
        return std::nullopt;
    page.records = std::move(*entries);
    return page;
}

QJsonObject MarketPage::toJson() const
{
    return {{QStringLiteral("records"), listToJson(records)}, {QStringLiteral("total"), total}};
}

std::optional<MarketClass> MarketClass::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<MarketClass>(value, "market class", error, [](JsonFields& f) {
        MarketClass c;
        c.id = f.integer("id");
        c.name = f.text("name");
        c.userId = f.integer("userId", 0);
        c.sort = f.integer("sort");
        c.createTime = f.text("createTime");
        c.updateTime = f.text("updateTime");
        return c;
    });
}

QJsonObject MarketClass::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("userId"), userId},
        {QStringLiteral("sort"), sort}, {QStringLiteral("createTime"), createTime},
        {QStringLiteral("updateTime"), updateTime}};
}

std::optional<ShareRequest> ShareRequest::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<ShareRequest>(value, "share", error, [](JsonFields& f) {
        ShareRequest s;
        s.title = f.text("title");
        s.content = f.text("content");
        s.share = f.integer("share", 1);
        s.classId = f.integer("classId");
        s.syncCommandId = f.text("syncCommandId");
        return s;
    });
}

QJsonObject ShareRequest::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}, {QStringLiteral("share"), share},
        {QStringLiteral("classId"), classId}, {QStringLiteral("syncCommandId"), syncCommandId}};
}

std::optional<UseRequest> UseRequest::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<UseRequest>(value, "use", error, [](JsonFields& f) {
        return UseRequest{f.text("commandId"), f.text("syncCommandId")};
    });
}

QJsonObject UseRequest::toJson() const
{
    return {{QStringLiteral("commandId"), commandId}, {QStringLiteral("syncCommandId"), syncCommandId}};
}

} // namespace orvane::api
