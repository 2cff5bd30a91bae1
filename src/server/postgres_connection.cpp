/*
 * Runs SQL on a PostgreSQL server through libpq, behind the SqlConnection interface. Once
 * openPostgres() has connected, query() numbers the placeholders, binds the parameters as text,
 * blocks until the server answers and copies the whole result out before freeing it. The base
 * class's begin(), commit() and rollback() end up in the outer transaction methods, which send
 * their statements through query() too. The object owns the libpq handle and has no lock, so one
 * thread at a time may use it.
 */
#include "server/sql.h"

#include <libpq-fe.h>

#include <map>

namespace orvane::server {

namespace {

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& address)
        : m_conn(PQconnectdb(address.c_str()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish frees it. A
            // throwing constructor never reaches the destructor, hence the close here.
            const std::string why = PQerrorMessage(m_conn);
            PQfinish(m_conn);
            m_conn = nullptr;
            throw SqlError(SqlError::Kind::Connection, "cannot connect to PostgreSQL: " + trimmed(why));
        }
        // By default libpq prints server notices to standard error; the empty processor drops
        // them.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }

    ~PostgresConnection() override { PQfinish(m_conn); }

    SqlRows query(std::string_view sql, const SqlParams& params = {}) override
    {
        // A connection lost between requests (the server restarted) is
        // opened again once before the statement, outside a transaction.
        if (PQstatus(m_conn) != CONNECTION_OK && !m_inTransaction)
            PQreset(m_conn);
        const std::string text = numberedPlaceholders(sql);
        // Owns the bytes that the pointers in `values` refer to, so it must outlive the
        // PQexecParams call.
        std::vector<QByteArray> storage;
        std::vector<const char*> values;
        storage.reserve(params.size());
        for (const SqlValue& p : params) {
            if (auto n = std::get_if<qint64>(&p)) {
                storage.push_back(QByteArray::number(*n));
                values.push_back(storage.back().constData());
            } else if (auto s = std::get_if<QString>(&p)) {
                storage.push_back(s->toUtf8());
                values.push_back(storage.back().constData());
            } else if (auto b = std::get_if<QByteArray>(&p)) {
                storage.push_back(*b);
                values.push_back(storage.back().constData());
            } else {
                // A null pointer is how libpq is told SQL NULL; an empty string would arrive as
                // ''.
                storage.emplace_back();
                values.push_back(nullptr);
            }
        }
        // No types are passed, so the server infers each from the statement: "42" compared with an
        // integer column is read as a number. The final 0 asks for text results.
        PGresult* result = PQexecParams(m_conn, text.c_str(), int(values.size()), nullptr, values.data(), nullptr,
            nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            const std::string why = trimmed(PQresultErrorMessage(result));
            PQclear(result);
            SqlError::Kind kind = SqlError::Kind::Other;
            if (state && std::string_view(state).substr(0, 2) == "23")
                kind = SqlError::Kind::Constraint;
            else if (state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01"))
                kind = SqlError::Kind::Busy;
            else if (PQstatus(m_conn) != CONNECTION_OK)
                kind = SqlError::Kind::Connection;
            throw SqlError(kind, "PostgreSQL: " + why);
        }
        SqlRows rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(size_t(count));
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            row.values.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // PQgetvalue gives an empty string for NULL too, so only this test tells the two
                // apart.
                if (PQgetisnull(result, r, c))
                    row.values.emplace_back(std::monostate{});
                else
                    row.values.emplace_back(QByteArray(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
            }
            rows.push_back(std::move(row));
        }
        // The count is text, and empty for commands without one such as BEGIN, where std::stoll
        // would throw. An UPDATE of three rows gives "3".
        const char* affected = PQcmdTuples(result);
        m_changes = (affected && *affected) ? std::stoll(affected) : 0;
        PQclear(result);
        return rows;
    }

    qint64 changes() override { return m_changes; }
    void beginOuter() override
    {
        // The flag follows a successful BEGIN: until then query() may reopen a lost connection,
        // afterwards a new session would not know the transaction.
        query("BEGIN");
        m_inTransaction = true;
    }
    void commitOuter() override
    {
        m_inTransaction = false;
        query("COMMIT");
    }
    void rollbackOuter() override
    {
        m_inTransaction = false;
        query("ROLLBACK");
    }
    SqlDialect dialect() const override { return SqlDialect::Postgres; }

private:
    static std::string trimmed(std::string s)
    {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    }

    PGconn* m_conn;
    qint64 m_changes = 0;
    bool m_inTransaction = false;
};

} // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& address)
{
    return std::make_unique<PostgresConnection>(address);
}

} // namespace orvane::server
