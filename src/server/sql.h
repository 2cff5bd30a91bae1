#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::server {

/// A parameter or a column value: null, an integer or text. Columns come
/// back as UTF-8 bytes (QByteArray), read as text only when asked, so a
/// large value (a backup) is never turned into UTF-16 on its way out.
using SqlValue = std::variant<std::monostate, qint64, QString, QByteArray>;
using SqlParams = std::vector<SqlValue>;

/// One result row. PostgreSQL hands back text, SQLite typed values; the
/// readers take either.
struct SqlRow {
    std::vector<SqlValue> values;

    bool isNull(size_t column) const;
    QString text(size_t column) const;
    /// The value's UTF-8 bytes.
    QByteArray bytes(size_t column) const;
    qint64 integer(size_t column) const;
};
using SqlRows = std::vector<SqlRow>;

/// A failed statement. The text names the database's reason, never a
/// parameter (which may be a secret or a user's backup).
class SqlError : public std::runtime_error {
public:
    enum class Kind { Constraint, Busy, Connection, Other };
    SqlError(Kind kind, const std::string& what)
        : std::runtime_error(what)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

enum class SqlDialect { Sqlite, Postgres };

/// One connection, used by one thread at a time. Statements use "?" for
/// every parameter; values are always bound, never spliced into the text.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlRows query(std::string_view sql, const SqlParams& params = {}) = 0;
    /// Rows changed by the last statement.
    virtual qint64 changes() = 0;
    /// Starts a transaction that will write (SQLite takes the write lock at
    /// once); inside another one, a savepoint, so that work done in a batch
    /// of writes commits or fails on its own.
    void begin();
    void commit();
    void rollback();
    virtual SqlDialect dialect() const = 0;

protected:
    virtual void beginOuter() = 0;
    virtual void commitOuter() = 0;
    virtual void rollbackOuter() = 0;

private:
    int m_depth = 0;
};

/// Runs `work()` in one transaction on `c`: committed when it returns,
/// rolled back when it throws.
template <class Work>
auto inTransaction(SqlConnection& c, Work&& work) -> decltype(work())
{
    c.begin();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            c.commit();
        } else {
            auto result = work();
            c.commit();
            return result;
        }
    } catch (...) {
        try {
            c.rollback();
        } catch (...) {
        }
        throw;
    }
}

/// The database of one server: a connection per worker thread, opened on
/// that thread's first use.
class Database {
public:
    /// `target` is a SQLite file path or a "postgresql://" address.
    explicit Database(std::string target);
    ~Database();

    SqlDialect dialect() const { return m_dialect; }
    /// The calling thread's connection to this database.
    SqlConnection& connection();
    /// Where the data is, for messages (a PostgreSQL address without its password).
    QString describe() const;

private:
    std::string m_target;
    SqlDialect m_dialect;
    uint64_t m_id;
};

std::unique_ptr<SqlConnection> openSqlite(const std::string& path);
std::unique_ptr<SqlConnection> openPostgres(const std::string& address);

/// "?" placeholders numbered "$1", "$2", … as libpq wants them.
std::string numberedPlaceholders(std::string_view sql);

} // namespace orvane::server
