#include "server/handler_support.h"
#include "server/options.h"
#include "server/security.h"

#include "api/market.h"

namespace orvane::server {

using namespace api;

namespace {

// The filter of a page, one statement for every query: the category (0 all,
// 1 the caller's own, else that category), the shared flag and the keyword
// (a LIKE pattern with its wildcards escaped, or "" for none).
const char* const pageFilter =
    " FROM market_entries e JOIN users u ON u.id = e.user_id LEFT JOIN market_classes c ON c.id = e.class_id"
    " WHERE e.share = ? AND (? = 0 OR (? = 1 AND e.user_id = ?) OR e.class_id = ?)"
    " AND (? = '' OR lower(e.title) LIKE ? ESCAPE '\\' OR lower(e.remark) LIKE ? ESCAPE '\\'"
    " OR lower(e.content) LIKE ? ESCAPE '\\')";

QString likePattern(const QString& keyword)
{
    QString escaped;
    for (QChar ch : keyword.toLower()) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            escaped += u'\\';
        escaped += ch;
    }
    return u'%' + escaped + u'%';
}

Envelope page(ApiContext& ctx, const ApiRequest& request)
{
    QString error;
    auto q = MarketPageQuery::fromFields(request.query, &error);
    if (!q)
        fail(codes::badRequest, error);
    if (q->current < 1 || q->current > 1'000'000)
        fail(codes::badRequest, QStringLiteral("\"current\" counts pages from 1"));
    if (q->size < 1 || q->size > 100)
        fail(codes::badRequest, QStringLiteral("\"size\" must be 1 to 100"));
    checkText(q->keyword, "keyword", 0, 200);
    SqlConnection& c = ctx.db.connection();
    const qint64 caller = optionalUser(c, request).value_or(-1);
    const QString keyword = q->keyword.trimmed();
    const QString like = keyword.isEmpty() ? QString() : likePattern(keyword);
    const SqlParams filter{q->share, q->classId, q->classId, caller, q->classId, keyword, like, like, like};

    SqlParams pageParams{caller};
    pageParams.insert(pageParams.end(), filter.begin(), filter.end());
    pageParams.push_back(q->size);
    pageParams.push_back((q->current - 1) * q->size);
    const SqlRows rows = c.query(std::string("SELECT e.id, e.user_id, e.class_id, e.title, e.remark, e.content, e.share,"
                                             " e.created_at, e.updated_at, e.sync_command_id, u.name,"
                                             " COALESCE(c.name, ''),"
                                             " (SELECT COUNT(*) FROM market_uses m WHERE m.entry_id = e.id),"
                                             " (SELECT COUNT(*) FROM market_uses m WHERE m.entry_id = e.id"
                                             " AND m.user_id = ?)")
            + pageFilter + " ORDER BY e.updated_at DESC, e.id DESC LIMIT ? OFFSET ?",
        pageParams);
    MarketPage out;
    out.total = c.query(std::string("SELECT COUNT(*)") + pageFilter, filter).at(0).integer(0);
    for (const SqlRow& r : rows) {
        MarketEntry e;
        e.id = r.text(0);
        e.userId = r.integer(1);
        e.classId = r.integer(2);
        e.title = r.text(3);
        e.remark = r.text(4);
        e.content = r.text(5);
        e.share = r.integer(6);
        e.createTime = isoTime(r.integer(7));
        e.updateTime = isoTime(r.integer(8));
        e.syncCommandId = r.text(9);
        e.userName = r.text(10);
        e.commandClassName = r.text(11);
        e.useNum = r.integer(12);
        e.use = r.integer(13) > 0;
        e.myself = e.userId == caller;
        out.records.append(std::move(e));
    }
    return Envelope::ok(out.toJson());
}

Envelope share(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    const qint64 userId = signedInUser(c, request);
    const ShareRequest s = jsonRequest<ShareRequest>(request);
    checkText(s.title, "title", 1, 200);
    checkText(s.content, "content", 1, ctx.options.maxFieldBytes, true);
    checkText(s.syncCommandId, "syncCommandId", 1, 100);
    if (s.share != 0 && s.share != 1)
        fail(codes::badRequest, QStringLiteral("\"share\" is 0 or 1"));
    if (c.query("SELECT 1 FROM market_classes WHERE id = ?", {s.classId}).empty())
        fail(codes::badRequest, QStringLiteral("there is no category %1").arg(s.classId));
    const qint64 now = nowMs();
    // Sharing the same snippet again replaces the entry.
    c.query("INSERT INTO market_entries (user_id, class_id, title, content, share, sync_command_id, created_at,"
            " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (user_id, sync_command_id) DO UPDATE SET class_id = excluded.class_id,"
            " title = excluded.title, content = excluded.content, share = excluded.share,"
            " updated_at = excluded.updated_at",
        {userId, s.classId, s.title, s.content, s.share, s.syncCommandId, now, now});
    return Envelope::ok();
}

Envelope use(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    const qint64 userId = signedInUser(c, request);
    const UseRequest u = jsonRequest<UseRequest>(request);
    checkText(u.syncCommandId, "syncCommandId", 1, 100);
    bool ok = false;
    const qint64 entry = u.commandId.toLongLong(&ok);
    if (!ok || c.query("SELECT 1 FROM market_entries WHERE id = ? AND share = 1", {entry}).empty())
        fail(codes::notFound, QStringLiteral("no such market entry"));
    c.query("INSERT INTO market_uses (user_id, sync_command_id, entry_id) VALUES (?, ?, ?)"
            " ON CONFLICT (user_id, sync_command_id) DO UPDATE SET entry_id = excluded.entry_id",
        {userId, u.syncCommandId, entry});
    return Envelope::ok();
}

} // namespace

api::Envelope marketRequest(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    switch (request.route->endpoint) {
    case Endpoint::MarketPage:
        return page(ctx, request);
    case Endpoint::MarketClassList: {
        QList<MarketClass> list;
        for (const SqlRow& r :
            c.query("SELECT id, name, sort, created_at, updated_at FROM market_classes ORDER BY sort, id"))
            list.append({r.integer(0), r.text(1), 0, r.integer(2), isoTime(r.integer(3)), isoTime(r.integer(4))});
        return Envelope::ok(listToJson(list));
    }
    case Endpoint::MarketShare:
        return share(ctx, request);
    case Endpoint::MarketUse:
        return use(ctx, request);
    case Endpoint::MarketDelete: {
        // Only the caller's own entry: another user's id deletes nothing.
        const qint64 userId = signedInUser(c, request);
        const qint64 removed = inTransaction(c, [&] {
            c.query("DELETE FROM market_uses WHERE entry_id IN"
                    " (SELECT id FROM market_entries WHERE user_id = ? AND sync_command_id = ?)",
                {userId, request.segment});
            c.query("DELETE FROM market_entries WHERE user_id = ? AND sync_command_id = ?", {userId, request.segment});
            return c.changes();
        });
        if (removed == 0)
            fail(codes::notFound, QStringLiteral("you have shared no snippet with this id"));
        return Envelope::ok();
    }
    case Endpoint::MarketUnUse: {
        const qint64 userId = signedInUser(c, request);
        c.query("DELETE FROM market_uses WHERE user_id = ? AND sync_command_id = ?", {userId, request.segment});
        return Envelope::ok();
    }
    default:
        return Envelope::failure(codes::notFound, QStringLiteral("not served here"));
    }
}

} // namespace orvane::server
