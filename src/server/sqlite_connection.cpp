#include "server/sql.h"

#include <sqlite3.h>

#include <map>

namespace orvane::server {

namespace {

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path)
    {
        // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must never use it
        // at the same time.
        const int rc = sqlite3_open_v2(path.c_str(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually returns a handle even when opening fails; it carries the message and
            // still has to be closed. It is null only when no memory was left for it.
            const std::string why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw SqlError(SqlError::Kind::Connection, "cannot open the database " + path + ": " + why);
        }
        sqlite3_busy_timeout(m_db, 10000);
        // WAL lets readers go on beside the writer; FULL makes every commit
        // reach the disk before it returns, so an answered upload survives
        // a crash or a power cut.
        query("PRAGMA journal_mode=WAL");
        query("PRAGMA synchronous=FULL");
        // This setting belongs to the connection, not to the file, so each new connection has to
        // make it.
        query("PRAGMA foreign_keys=ON");
        // Reads of large values (backups) straight from the page cache.
        query("PRAGMA mmap_size=1073741824");
        // Debian builds SQLite to zero every deleted byte, which writes a
        // removed backup out once more; backups are encrypted by the client,
        // so freed pages are only zeroed where that costs no extra write.
        query("PRAGMA secure_delete=FAST");
    }

    ~SqliteConnection() override
    {
        // sqlite3_close refuses to close while prepared statements remain, so they go first.
        for (auto& [sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    SqlRows query(std::string_view sql, const SqlParams& params = {}) override
    {
        sqlite3_stmt* stmt = prepare(sql);
        // A statement that has been stepped must be reset before it takes new values. The reset
        // keeps the old bindings, hence the separate clearing.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = int(i) + 1;
            const SqlValue& p = params[i];
            if (auto n = std::get_if<qint64>(&p)) {
                sqlite3_bind_int64(stmt, index, *n);
            } else if (auto s = std::get_if<QString>(&p)) {
                const QByteArray utf8 = s->toUtf8();
                // The converted text dies at the end of this branch, so SQLITE_TRANSIENT makes
                // SQLite take its own copy.
                sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else if (auto b = std::get_if<QByteArray>(&p)) {
                // Bound as text, not as a blob: in SQLite a blob never equals a text with the same
                // bytes.
                sqlite3_bind_text64(stmt, index, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                sqlite3_bind_null(stmt, index);
            }
        }
        SqlRows rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(stmt);
                fail(rc);
            }
            SqlRow row;
            const int columns = sqlite3_column_count(stmt);
            row.values.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL:
                    row.values.emplace_back(std::monostate{});
                    break;
                case SQLITE_INTEGER:
                    row.values.emplace_back(qint64(sqlite3_column_int64(stmt, c)));
                    break;
                default: {
                    // Text, blobs and floats all come out as bytes. The text is fetched before its
                    // length, since the fetch may convert the value and change its size; the copy
                    // is needed because the next step invalidates the pointer.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.values.emplace_back(QByteArray(text, sqlite3_column_bytes(stmt, c)));
                }
                }
            }
            rows.push_back(std::move(row));
        }
        // Without this a finished SELECT could keep its read lock, and the cached statement would
        // not be ready.
        sqlite3_reset(stmt);
        return rows;
    }

    qint64 changes() override { return sqlite3_changes64(m_db); }
    // A plain BEGIN takes the write lock only at the first write, which can fail as busy if
    // another writer committed after this transaction's first read.
    void beginOuter() override { query("BEGIN IMMEDIATE"); }
    void commitOuter() override { query("COMMIT"); }
    void rollbackOuter() override { query("ROLLBACK"); }
    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

private:
    sqlite3_stmt* prepare(std::string_view sql)
    {
        auto it = m_statements.find(std::string(sql));
        if (it != m_statements.end())
            return it->second;
        sqlite3_stmt* stmt = nullptr;
        // The length is passed because a string_view need not end in NUL.
        const int rc = sqlite3_prepare_v2(m_db, sql.data(), int(sql.size()), &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        m_statements.emplace(std::string(sql), stmt);
        return stmt;
    }

    [[noreturn]] void fail(int rc)
    {
        // The low byte of an extended result code is its primary code: 2067, a broken UNIQUE
        // constraint, becomes 19, SQLITE_CONSTRAINT.
        const int primary = rc & 0xff;
        const auto kind = primary == SQLITE_CONSTRAINT ? SqlError::Kind::Constraint
            : (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ? SqlError::Kind::Busy
                                                                   : SqlError::Kind::Other;
        throw SqlError(kind, std::string("SQLite: ") + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

} // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path)
{
    return std::make_unique<SqliteConnection>(path);
}

} // namespace orvane::server
