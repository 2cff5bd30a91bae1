/*
 * Stores, lists, returns and deletes the backups of the signed-in user. Listing and downloading
 * query the database directly, while uploads and removals are split in two: prepareWrite checks
 * the request and returns a job, which later runs on the connection it is given. Each SQL
 * statement is tied to the user id from signedInUser, so a backup of another user looks the same
 * as one that doesn't exist.
 */
#include "server/handler_support.h"
#include "server/options.h"
#include "server/security.h"

#include "api/backup.h"

namespace orvane::server {

using namespace api;

namespace {

// Reads columns by position, so a query feeding it must select id, user_id, created_at and
// number_content in that order. The content isn't filled in.
Backup backupOf(const SqlRow& r)
{
    Backup b;
    b.id = r.text(0);
    b.userId = r.integer(1);
    b.createAt = isoTime(r.integer(2));
    b.numberContent = r.text(3);
    return b;
}

// A JSON string of UTF-8 bytes: runs without anything to escape (all of
// a Base64 backup) are copied as they are.
void appendJsonString(QByteArray& out, const QByteArray& utf8)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const char* p = utf8.constData();
    // start is the first byte not yet copied. For a"b the quote at index 1 flushes "a", start
    // moves to 2, the escape is written, and the append after the loop adds "b".
    qsizetype start = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and get escaped as
        // control characters.
        const auto ch = static_cast<unsigned char>(p[i]);
        if (ch != '"' && ch != '\\' && ch >= 0x20)
            continue;
        out.append(p + start, i - start);
        start = i + 1;
        switch (ch) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: out.append("\\u00").append(hex[ch >> 4]).append(hex[ch & 15]);
        }
    }
    out.append(p + start, utf8.size() - start);
    out.append('"');
}

} // namespace

// Writes the JSON by hand so that a large content isn't converted to a QString and copied through
// a JSON tree. A change to the fields of Backup or to the envelope has to be repeated here.
QByteArray backupDownload(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    const qint64 userId = signedInUser(c, request);
    const SqlRows rows = c.query("SELECT id, user_id, created_at, number_content, content FROM backups"
                                 " WHERE id = ? AND user_id = ?",
        {segmentId(request), userId});
    if (rows.empty())
        fail(codes::notFound, QStringLiteral("no such backup"));
    // The envelope and the fields of `Backup`, as Envelope::ok(backup) writes them.
    const SqlRow& r = rows[0];
    const QByteArray content = r.bytes(4);
    QByteArray out;
    // The 512 bytes leave room for the envelope and the short fields; the array still grows if
    // escapes or a long numberContent need more.
    out.reserve(content.size() + 512);
    out.append(R"({"code":"200","data":{"content":)");
    appendJsonString(out, content);
    out.append(R"(,"createAt":)");
    appendJsonString(out, isoTime(r.integer(2)).toUtf8());
    out.append(R"(,"id":)");
    // The id is sent as a JSON string, as in backupOf, while userId further down is a bare number.
    appendJsonString(out, r.bytes(0));
    out.append(R"(,"numberContent":)");
    appendJsonString(out, r.bytes(3));
    out.append(R"(,"userId":)").append(QByteArray::number(r.integer(1)));
    out.append(R"(},"message":"ok","success":true})");
    return out;
}

bool isBatchedWrite(api::Endpoint endpoint)
{
    return endpoint == Endpoint::BackupUpload || endpoint == Endpoint::BackupRemove;
}

// Runs every check that needs no write before the batch. A failed check comes back as the answer's
// bytes with an empty job. Anything but BackupRemove is treated as an upload, so callers ask
// isBatchedWrite first.
PreparedWrite prepareWrite(ApiContext& ctx, const ApiRequest& request)
{
    try {
        SqlConnection& c = ctx.db.connection();
        const qint64 userId = signedInUser(c, request);
        if (request.route->endpoint == Endpoint::BackupRemove) {
            const qint64 id = segmentId(request);
            // The job runs after this function has returned, so it captures values and nothing
            // that refers to the request.
            return {{}, [userId, id](SqlConnection& w) {
                        w.query("DELETE FROM backups WHERE id = ? AND user_id = ?", {id, userId});
                        // Thrown when the job runs, outside the try block here, so whoever runs
                        // the job has to handle ApiFailure.
                        if (w.changes() == 0)
                            fail(codes::notFound, QStringLiteral("no such backup"));
                        return Envelope::ok().toBody();
                    }};
        }
        const BackupUpload up = jsonRequest<BackupUpload>(request);
        QByteArray content = up.content.toUtf8();
        if (content.isEmpty())
            fail(codes::badRequest, QStringLiteral("\"content\" must not be empty"));
        // Measured after the conversion to UTF-8, so the limit counts bytes and not characters; a
        // backup of exactly the limit is accepted.
        if (content.size() > ctx.options.maxContentBytes)
            fail(codes::tooLarge, QStringLiteral("the backup is %1 bytes; this server takes at most %2")
                                      .arg(content.size())
                                      .arg(ctx.options.maxContentBytes));
        if (up.numberContent.size() > ctx.options.maxFieldBytes)
            fail(codes::tooLarge, QStringLiteral("\"numberContent\" is too long"));
        QString error;
        // Parsed just to prove that it is an object; the job stores the text as the client sent
        // it.
        auto counts = parseJsonBody(up.numberContent.toUtf8(), &error);
        if (!counts || !counts->isObject())
            fail(codes::badRequest, QStringLiteral("\"numberContent\" must be the JSON text of an object"));
        // The answer goes out only after the batch's commit is on disk
        // (SQLite runs with synchronous=FULL; PostgreSQL's commit is durable).
        return {{}, [userId, content = std::move(content), counts = up.numberContent](SqlConnection& w) {
                    // Taken once when the job runs, so the stored row and the answer carry the
                    // same time.
                    const qint64 now = nowMs();
                    const SqlRows rows = w.query("INSERT INTO backups (user_id, content, number_content, created_at)"
                                                 " VALUES (?, ?, ?, ?) RETURNING id",
                        {userId, content, counts, now});
                    Backup b;
                    b.id = rows.at(0).text(0);
                    b.userId = userId;
                    b.createAt = isoTime(now);
                    b.numberContent = counts;
                    return Envelope::ok(b.toJson()).toBody();
                }};
    } catch (const ApiFailure& f) {
        return {f.envelope().toBody(), {}};
    }
}

api::Envelope backupRequest(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    switch (request.route->endpoint) {
    case Endpoint::BackupList: {
        const qint64 userId = signedInUser(c, request);
        QList<Backup> list;
        // Leaves out the content column, so a list stays small however large the backups are; the
        // highest id comes first.
        for (const SqlRow& r : c.query("SELECT id, user_id, created_at, number_content FROM backups"
                                       " WHERE user_id = ? ORDER BY id DESC",
                 {userId}))
            list.append(backupOf(r));
        return Envelope::ok(listToJson(list));
    }
    default:
        return Envelope::failure(codes::notFound, QStringLiteral("not served here"));
    }
}

} // namespace orvane::server
