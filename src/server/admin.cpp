/*
 * Carries out the operator's commands on the server's database: adding, listing and removing
 * notices, versions, categories, groups and partners, and managing user accounts. runAdmin() reads
 * a kind, an action and the --field pairs, then hands them to runUser() or runKind(). The latter
 * has no code for particular kinds: the table in kinds() describes their columns, and adminHelp()
 * builds its text from the same table. Results collect in the stream of out(), which runAdmin()
 * flushes before it returns. The exit code is 0 for success, 1 for a database error and 2 for a
 * command that could not be carried out as given.
 */
#include "server/admin.h"

#include "server/security.h"
#include "server/sql.h"

#include <QMap>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace orvane::server {

namespace {

// The password of an account the operator makes: from the environment, else
// one line of standard input (a prompt when it is a terminal).
QString accountPassword()
{
    // A variable that is set but empty counts as not set.
    if (const QByteArray fromEnvironment = qgetenv("ORVANE_SERVER_ADMIN_PASSWORD"); !fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    // The prompt goes to stderr, which keeps it out of the results on stdout. At the end of input
    // readLine() gives an empty string, which runUser() then refuses as too short.
    if (isatty(STDIN_FILENO))
        std::fputs("password: ", stderr);
    QTextStream in(stdin);
    return in.readLine();
}

// One field of a kind: an option for add, a name=value in the output of list, and a part of the
// help text.
struct Column {
    const char* option; // --option on the command line
    const char* column; // in the table
    bool integer;
    const char* fallback; // nullptr: required
};

// Describes a table well enough for runKind() to work on it. The table and column names are pasted
// into the SQL text, so they must be constants from kinds() and never come from the command line;
// values are bound as parameters instead.
struct Kind {
    const char* name;
    const char* table;
    const char* what;
    std::vector<Column> columns;
    // When set, add writes the id itself: the one given with --id, or the next one free above the
    // highest.
    bool explicitId; // categories choose their id (0 and 1 are taken by the client)
};

// A new entry here is enough to give a kind its add, list, remove and help, provided its table has
// an id column. The list is static, so runAdmin() may keep a pointer to an entry.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> list{
        {"notice", "notices", "the newest notice is shown in the side menu",
            {{"title", "title", false, nullptr}, {"content", "content", false, nullptr}, {"url", "url", false, ""},
                {"created-at", "created_at", true, "now"}},
            false},
        {"version", "versions", "the highest version number is offered as the update",
            {{"num", "vers_num", true, nullptr}, {"url", "down_url", false, nullptr}, {"note", "note", false, ""},
                {"created-at", "created_at", true, "now"}},
            false},
        {"class", "market_classes", "command market categories (ids from 2; 0 and 1 mean all and my uploads)",
            {{"name", "name", false, nullptr}, {"sort", "sort", true, "0"}, {"created-at", "created_at", true, "now"},
                {"updated-at", "updated_at", true, "now"}},
            true},
        {"group", "community_groups", "community groups with their picture address",
            {{"name", "name", false, nullptr}, {"url", "url", false, nullptr}, {"type", "type", true, "0"},
                {"state", "state", true, "1"}},
            false},
        {"partner", "partners", "partners with their logos for dark and light themes",
            {{"name", "name", false, nullptr}, {"description", "description", false, ""},
                {"svg-black", "svg_black", false, nullptr}, {"svg-white", "svg_white", false, nullptr},
                {"url", "url", false, nullptr}, {"state", "state", true, "1"}, {"sort", "sort", true, "0"}},
            false},
    };
    return list;
}

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Returns the exit code 2, so a caller can report and leave in one statement.
int usage(const QString& why)
{
    QTextStream(stderr) << "orvane-server admin: " << why << "\n(see orvane-server admin help)\n";
    return 2;
}

// --name value pairs after the action.
bool readPairs(const QStringList& args, qsizetype from, QMap<QString, QString>& pairs, QString* error)
{
    for (qsizetype i = from; i < args.size(); ++i) {
        QString name = args[i];
        if (!name.startsWith(QLatin1StringView("--"))) {
            *error = QStringLiteral("unexpected \"%1\"").arg(name);
            return false;
        }
        name = name.mid(2);
        const qsizetype eq = name.indexOf(u'=');
        // The first equals sign divides, so --note=a=b gives note the value a=b, and --url= gives
        // an empty one. Given twice, an option keeps its last value.
        if (eq >= 0) {
            pairs.insert(name.left(eq), name.mid(eq + 1));
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so a value may itself begin with
            // dashes; the ++i keeps it from being read as an option.
            pairs.insert(name, args[++i]);
        } else {
            *error = QStringLiteral("--%1 needs a value").arg(name);
            return false;
        }
    }
    return true;
}

int runKind(SqlConnection& c, const Kind& kind, const QString& action, const QMap<QString, QString>& pairs)
{
    const std::string table = kind.table;
    if (action == QLatin1StringView("list")) {
        std::string select = "SELECT id";
        for (const Column& col : kind.columns)
            select += std::string(", ") + col.column;
        for (const SqlRow& r : c.query(select + " FROM " + table + " ORDER BY id")) {
            out() << "id=" << r.text(0);
            // The id is field 0 of the row, so column i of the kind is field i + 1.
            for (size_t i = 0; i < kind.columns.size(); ++i)
                out() << "  " << kind.columns[i].option << '=' << r.text(i + 1);
            out() << '\n';
        }
        return 0;
    }
    if (action == QLatin1StringView("remove")) {
        bool ok = false;
        // Without --id the value is an empty string, which does not convert, so a missing id and a
        // malformed one get the same answer.
        const qint64 id = pairs.value(QStringLiteral("id")).toLongLong(&ok);
        if (!ok)
            return usage(QStringLiteral("remove needs --id N"));
        c.query("DELETE FROM " + table + " WHERE id = ?", {id});
        // changes() speaks of the latest statement, so it has to be read straight after the
        // DELETE.
        if (c.changes() == 0)
            return usage(QStringLiteral("there is no %1 with id %2").arg(QLatin1StringView(kind.name)).arg(id));
        out() << "removed " << kind.name << ' ' << id << '\n';
        return 0;
    }
    if (action != QLatin1StringView("add"))
        return usage(QStringLiteral("%1 takes add, list or remove").arg(QLatin1StringView(kind.name)));

    std::string columns, marks;
    SqlParams params;
    // Extends the column list, the question marks and the parameters in step, since the INSERT
    // matches them by position. After two calls with title and content the texts are "title,
    // content" and "?, ?".
    auto add = [&](const std::string& column, SqlValue value) {
        columns += (columns.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(std::move(value));
    };
    if (kind.explicitId) {
        qint64 id = 0;
        if (pairs.contains(QStringLiteral("id"))) {
            // Text that is not a number becomes 0 and is caught by the check for ids below 2.
            id = pairs.value(QStringLiteral("id")).toLongLong();
        } else {
            const SqlRows rows = c.query("SELECT MAX(id) FROM " + table);
            // MAX(id) over an empty table is one row holding NULL, which gives 2. A highest id of
            // 7 gives 8.
            id = std::max<qint64>(2, rows.empty() || rows[0].isNull(0) ? 2 : rows[0].integer(0) + 1);
        }
        if (id < 2)
            return usage(QStringLiteral("category ids start at 2 (0 and 1 mean all and my uploads)"));
        add("id", id);
    }
    for (const Column& col : kind.columns) {
        QString value = pairs.value(QString::fromLatin1(col.option));
        // Asks whether the option was given, not whether it has text: --note= stores an empty
        // note, while leaving out a required option ends the command before anything is written.
        if (!pairs.contains(QString::fromLatin1(col.option))) {
            if (!col.fallback)
                return usage(QStringLiteral("%1 add needs --%2").arg(QLatin1StringView(kind.name), QLatin1StringView(col.option)));
            // A fallback takes the same path as a typed value, so "0" is converted below and "now"
            // becomes the current time in milliseconds.
            value = QString::fromLatin1(col.fallback);
        }
        if (!col.integer) {
            add(col.column, value);
            continue;
        }
        if (value == QLatin1StringView("now")) {
            add(col.column, nowMs());
            continue;
        }
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            return usage(QStringLiteral("--%1 takes a whole number").arg(QLatin1StringView(col.option)));
        add(col.column, n);
    }
    const SqlRows rows = c.query("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ") RETURNING id", params);
    out() << "added " << kind.name << ' ' << rows.at(0).text(0) << '\n';
    return 0;
}

int runUser(SqlConnection& c, const QString& action, const QMap<QString, QString>& pairs)
{
    if (action == QLatin1StringView("list")) {
        for (const SqlRow& r : c.query("SELECT id, name, email, disabled FROM users ORDER BY id"))
            out() << "id=" << r.text(0) << "  name=" << r.text(1) << "  email=" << r.text(2)
                  << (r.integer(3) ? "  disabled" : "") << '\n';
        return 0;
    }
    if (action == QLatin1StringView("add")) {
        // An account made by the operator, without an e-mail code (the
        // first account of a server without SMTP, or test accounts).
        const QString name = pairs.value(QStringLiteral("name")).trimmed();
        // The same form in which log-in looks addresses up; with capitals left in, the account
        // could not be found by its address.
        const QString email = pairs.value(QStringLiteral("email")).trimmed().toLower();
        // Never an argument: every local user can read a process's arguments.
        if (pairs.contains(QStringLiteral("password")))
            return usage(QStringLiteral("user add takes the password from ORVANE_SERVER_ADMIN_PASSWORD or one line on"
                                        " standard input, not as an argument (other users can read arguments)"));
        // Read after the check for --password, so a refused command does not first wait for input.
        const QString password = accountPassword();
        if (name.isEmpty() || !email.contains(u'@') || password.size() < 8)
            return usage(QStringLiteral("user add needs --name NAME --email ADDRESS and a password of 8 characters at least"
                                        " (ORVANE_SERVER_ADMIN_PASSWORD or one line on standard input)"));
        try {
            const SqlRows rows = c.query("INSERT INTO users (name, email, pwd_hash, created_at, reg_ip) VALUES (?, ?, ?, ?, '')"
                                         " RETURNING id",
                {name, email, hashPassword(password), nowMs()});
            out() << "added user " << rows.at(0).text(0) << ' ' << name << '\n';
        } catch (const SqlError& e) {
            // A taken name or address is the operator's to correct and ends with 2; other database
            // errors travel on to runAdmin(), which ends with 1.
            if (e.kind() == SqlError::Kind::Constraint)
                return usage(QStringLiteral("the name or the address is taken"));
            throw;
        }
        return 0;
    }
    // Both actions share the code below; the flag is also the value written to the column, 1 or 0.
    const bool disable = action == QLatin1StringView("disable");
    if (!disable && action != QLatin1StringView("enable"))
        return usage(QStringLiteral("user takes list, add, disable or enable"));
    const QString name = pairs.value(QStringLiteral("name"));
    if (name.isEmpty())
        return usage(QStringLiteral("user %1 needs --name NAME (or the e-mail address)").arg(action));
    const qint64 changed = inTransaction(c, [&] {
        c.query("UPDATE users SET disabled = ? WHERE name = ? OR email = ?", {qint64(disable), name, name.toLower()});
        // Kept before the DELETE, whose own count would replace it: an account without sign-ins
        // would then look as if it did not exist.
        const qint64 n = c.changes();
        // A disabled account's sign-ins end at once.
        if (disable)
            c.query("DELETE FROM tokens WHERE user_id IN (SELECT id FROM users WHERE name = ? OR email = ?)",
                {name, name.toLower()});
        return n;
    });
    if (changed == 0)
        return usage(QStringLiteral("there is no account %1").arg(name));
    out() << (disable ? "disabled " : "enabled ") << name << '\n';
    return 0;
}

} // namespace

QString adminHelp()
{
    QString text = QStringLiteral("Usage: orvane-server admin KIND ACTION [--field value …] (--data DIR | --database URL)\n\n");
    for (const Kind& k : kinds()) {
        text += QStringLiteral("  %1 add").arg(QLatin1StringView(k.name));
        if (k.explicitId)
            text += QStringLiteral(" [--id N]");
        for (const Column& c : k.columns) {
            // These columns fall back to the current time and are left out of the help to keep it
            // short, though add still accepts them.
            if (QByteArrayView(c.option).startsWith("created-at") || QByteArrayView(c.option).startsWith("updated-at"))
                continue;
            // Square brackets mark the options that have a fallback and may be left out.
            text += c.fallback ? QStringLiteral(" [--%1 V]").arg(QLatin1StringView(c.option))
                               : QStringLiteral(" --%1 V").arg(QLatin1StringView(c.option));
        }
        text += QStringLiteral("\n  %1 list | %1 remove --id N\n      %2\n").arg(QLatin1StringView(k.name), QLatin1StringView(k.what));
    }
    text += QStringLiteral("  user add --name NAME --email ADDRESS   (password: ORVANE_SERVER_ADMIN_PASSWORD or a line on stdin)\n"
                           "      an account made without an e-mail code (the first one of a server without SMTP)\n"
                           "  user list | user disable --name NAME | user enable --name NAME\n"
                           "      a disabled account cannot sign in and its sign-ins end\n");
    return text;
}

int runAdmin(Database& db, const QStringList& args)
{
    if (args.isEmpty() || args[0] == QLatin1StringView("help")) {
        out() << adminHelp();
        out().flush();
        // The help text appears in both cases, but a call without arguments still counts as a
        // mistake and a script sees it fail.
        return args.isEmpty() ? 2 : 0;
    }
    if (args.size() < 2)
        return usage(QStringLiteral("say what to do with %1").arg(args[0]));
    QMap<QString, QString> pairs;
    QString error;
    // The first two arguments are the kind and the action, so the pairs begin at index 2. They are
    // read before the database is asked for a connection.
    if (!readPairs(args, 2, pairs, &error))
        return usage(error);
    int rc = 0;
    try {
        SqlConnection& c = db.connection();
        if (args[0] == QLatin1StringView("user")) {
            rc = runUser(c, args[1], pairs);
        } else {
            const Kind* kind = nullptr;
            for (const Kind& k : kinds())
                if (args[0] == QLatin1StringView(k.name))
                    kind = &k;
            rc = kind ? runKind(c, *kind, args[1], pairs) : usage(QStringLiteral("unknown kind \"%1\"").arg(args[0]));
        }
    } catch (const SqlError& e) {
        QTextStream(stderr) << "orvane-server admin: " << e.what() << '\n';
        rc = 1;
    }
    out().flush();
    return rc;
}

} // namespace orvane::server
