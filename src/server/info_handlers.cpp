#include "server/handler_support.h"

#include "api/release_info.h"

namespace orvane::server {

using namespace api;

api::Envelope infoRequest(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    switch (request.route->endpoint) {
    case Endpoint::NewVersion: {
        bool ok = false;
        request.segment.toLongLong(&ok);
        if (!ok)
            fail(codes::badRequest, QStringLiteral("the version path ends in a number"));
        const SqlRows rows = c.query(
            "SELECT vers_num, down_url, note, created_at FROM versions ORDER BY vers_num DESC, id DESC LIMIT 1");
        if (rows.empty())
            fail(codes::notFound, QStringLiteral("no release has been published"));
        return Envelope::ok(
            VersionInfo{rows[0].integer(0), rows[0].text(1), rows[0].text(2), isoTime(rows[0].integer(3))}.toJson());
    }
    case Endpoint::GroupQrcode: {
        QList<GroupQrcode> list;
        for (const SqlRow& r : c.query("SELECT id, name, url, type, state FROM community_groups ORDER BY id"))
            list.append({r.integer(0), r.text(1), r.text(2), r.integer(3), r.integer(4)});
        return Envelope::ok(listToJson(list));
    }
    case Endpoint::Friends: {
        QList<Friend> list;
        for (const SqlRow& r : c.query("SELECT id, name, description, svg_black, svg_white, url, state, sort"
                                       " FROM partners ORDER BY sort, id"))
            list.append({r.integer(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.integer(6), r.integer(7)});
        return Envelope::ok(listToJson(list));
    }
    case Endpoint::NoticeNew: {
        const SqlRows rows = c.query("SELECT id, title, content, url FROM notices ORDER BY id DESC LIMIT 1");
        if (rows.empty())
            fail(codes::notFound, QStringLiteral("there is no notice"));
        Notice n{rows[0].integer(0), rows[0].text(1), rows[0].text(2), std::nullopt};
        if (!rows[0].isNull(3) && !rows[0].text(3).isEmpty())
            n.url = rows[0].text(3);
        return Envelope::ok(n.toJson());
    }
    case Endpoint::Download:
        return Envelope::ok();
    default:
        return Envelope::failure(codes::notFound, QStringLiteral("not served here"));
    }
}

} // namespace orvane::server
