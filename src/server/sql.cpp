/*
 * Holds what both database backends share: reading column values, nesting transactions, choosing a
 * connection and numbering placeholders. Database picks the backend from the form of its target
 * and opens one connection per thread on first use. Transactions nest by a depth counter: the
 * outermost level calls the backend's own methods, deeper ones become savepoints.
 */
#include "server/sql.h"

#include <QUrl>

#include <atomic>
#include <map>

namespace orvane::server {

bool SqlRow::isNull(size_t column) const
{
    return std::holds_alternative<std::monostate>(values.at(column));
}

QString SqlRow::text(size_t column) const
{
    const SqlValue& v = values.at(column);
    if (auto b = std::get_if<QByteArray>(&v))
        return QString::fromUtf8(*b);
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto n = std::get_if<qint64>(&v))
        return QString::number(*n);
    return {};
}

QByteArray SqlRow::bytes(size_t column) const
{
    const SqlValue& v = values.at(column);
    if (auto b = std::get_if<QByteArray>(&v))
        return *b;
    // Integers and QStrings take the detour through text(); null gives an empty array.
    return text(column).toUtf8();
}

qint64 SqlRow::integer(size_t column) const
{
    const SqlValue& v = values.at(column);
    if (auto n = std::get_if<qint64>(&v))
        return *n;
    const QByteArray b = bytes(column);
    if (b == "t")
        return 1; // PostgreSQL's text form of true
    if (b == "f")
        return 0;
    // Null, empty or non-numeric text gives 0, so isNull() must be asked where that matters.
    return b.toLongLong();
}

void SqlConnection::begin()
{
    // At depth 1 this makes savepoint s1 and the depth becomes 2; the matching commit() counts
    // back to 1 first and so releases s1 again.
    if (m_depth == 0)
        beginOuter();
    else
        query("SAVEPOINT s" + std::to_string(m_depth));
    ++m_depth;
}

void SqlConnection::commit()
{
    --m_depth;
    if (m_depth == 0)
        commitOuter();
    else
        query("RELEASE SAVEPOINT s" + std::to_string(m_depth));
}

void SqlConnection::rollback()
{
    --m_depth;
    if (m_depth == 0) {
        rollbackOuter();
        return;
    }
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released as well.
    query("ROLLBACK TO SAVEPOINT s" + std::to_string(m_depth));
    query("RELEASE SAVEPOINT s" + std::to_string(m_depth));
}

namespace {
std::atomic<uint64_t> nextDatabaseId{1};

bool isPostgresAddress(const std::string& target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}
} // namespace

Database::Database(std::string target)
    : m_target(std::move(target))
    , m_dialect(isPostgresAddress(m_target) ? SqlDialect::Postgres : SqlDialect::Sqlite)
    , m_id(nextDatabaseId++)
{
}

Database::~Database() = default;

SqlConnection& Database::connection()
{
    // Connections belong to the thread that opened them; a database's id
    // keeps two databases of one process (the tests) apart.
    thread_local std::map<uint64_t, std::unique_ptr<SqlConnection>> connections;
    // If opening throws, the slot stays empty and the next call tries again.
    auto& slot = connections[m_id];
    if (!slot)
        slot = m_dialect == SqlDialect::Postgres ? openPostgres(m_target) : openSqlite(m_target);
    return *slot;
}

QString Database::describe() const
{
    if (m_dialect == SqlDialect::Sqlite)
        return QString::fromStdString(m_target);
    QUrl url(QString::fromStdString(m_target));
    url.setPassword(QString());
    return url.toString();
}

std::string numberedPlaceholders(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    bool quoted = false;
    for (char c : sql) {
        // A doubled quote inside a literal flips the flag twice and so changes nothing. "a = ? AND
        // b = '?'" becomes "a = $1 AND b = '?'".
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted)
            out += '$' + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

} // namespace orvane::server
