/*
 * Brings up a server process over a fresh SQLite folder or PostgreSQL database and offers the
 * account steps that tests repeat. Starting chooses the database options, launches the process and
 * then builds a client for its port; a restart reuses the same options, so the data carries over.
 * Sign-up joins the two sides: it asks over HTTP for an e-mail code, reads that code from the
 * server's log and registers with it. The account helpers need a successful start first.
 */
#include "server_fixture.h"

#include <QRegularExpression>
#include <QUrl>

#include <atomic>

namespace orvane::test {

// Tries once per process and remembers the outcome: after a failure, later callers get the same
// error at once instead of waiting for another attempt. The static pointer keeps ownership, so the
// cluster stops at process exit and callers must not delete it.
PostgresPeer* sharedPostgres(QString* error)
{
    static std::unique_ptr<PostgresPeer> peer;
    static QString startError;
    static bool tried = false;
    if (!tried) {
        tried = true;
        peer = std::make_unique<PostgresPeer>();
        if (!peer->start()) {
            startError = peer->error();
            peer.reset();
        }
    }
    if (error)
        *error = startError;
    return peer.get();
}

std::string backendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

bool ServerFixture::start(Backend backend, const QStringList& extra, const std::map<QString, QString>& env)
{
    if (backend == Backend::Sqlite) {
        m_databaseArgs = {QStringLiteral("--data"), m_dir.filePath(QStringLiteral("data"))};
    } else {
        PostgresPeer* pg = sharedPostgres(&m_error);
        if (!pg)
            return false;
        // Process id and counter keep the names apart: process 4711 creates orvane_4711_1, then
        // orvane_4711_2.
        static std::atomic<int> n{0};
        const QString url = pg->createDatabase(QStringLiteral("orvane_%1_%2").arg(::getpid()).arg(++n));
        if (url.isEmpty()) {
            m_error = pg->error();
            return false;
        }
        m_databaseArgs = {QStringLiteral("--database"), url};
    }
    // Remembered for restart(), which falls back on these options when it is given none.
    m_extra = extra;
    m_process = std::make_unique<ServerProcess>();
    if (!m_process->start(m_databaseArgs + extra, env)) {
        m_error = m_process->error();
        return false;
    }
    // The client comes last because the port is known only once the process has started.
    m_client = std::make_unique<HttpClient>(m_process->port());
    return true;
}

// Replaces both the process and the client, since the port may change; references from process()
// or client() taken earlier are no longer valid. Options passed here replace the original ones
// rather than adding to them, and the environment given to start() is not applied again.
bool ServerFixture::restart(const QStringList& extra)
{
    m_process = std::make_unique<ServerProcess>();
    if (!m_process->start(m_databaseArgs + (extra.isEmpty() ? m_extra : extra))) {
        m_error = m_process->error();
        return false;
    }
    m_client = std::make_unique<HttpClient>(m_process->port());
    return true;
}

QString ServerFixture::requestCode(const QString& email)
{
    // Percent-encoding keeps a plus sign in the address from being read as a space in the query.
    const HttpReply reply = m_client->get(QStringLiteral("/user/email-code?email=") + QString::fromLatin1(QUrl::toPercentEncoding(email)));
    const api::Envelope e = reply.envelope();
    EXPECT_TRUE(e.success) << e.message.toStdString();
    const QString code = m_process->waitForLog(
        QStringLiteral("e-mail code for %1: (\\d{6})").arg(QRegularExpression::escape(email.toLower())));
    EXPECT_FALSE(code.isEmpty()) << "no code in the log for " << email.toStdString();
    return code;
}

Account ServerFixture::signUp(const QString& name, const QString& password)
{
    Account a{name, name.toLower() + QStringLiteral("@example.org"), password, {}, {}};
    const QString code = requestCode(a.email);
    const api::Envelope reg = m_client
                                  ->postJson(QStringLiteral("/user/register/pro"),
                                      {{QStringLiteral("name"), name}, {QStringLiteral("pwd"), password},
                                          {QStringLiteral("email"), a.email}, {QStringLiteral("emailCode"), code}})
                                  .envelope();
    EXPECT_TRUE(reg.success) << reg.message.toStdString();
    a.token = login(name, password);
    // The id is read from the profile, which needs the token from the login just before.
    const api::Envelope me = m_client->get(QStringLiteral("/user"), a.token).envelope();
    a.id = me.data.toObject().value(QStringLiteral("id")).toString();
    return a;
}

QString ServerFixture::login(const QString& name, const QString& password)
{
    const api::Envelope e = m_client
                                ->postForm(QStringLiteral("/user/login"),
                                    {{QStringLiteral("name"), name}, {QStringLiteral("pwd"), password}})
                                .envelope();
    EXPECT_TRUE(e.success) << e.message.toStdString();
    // A reply without a token gives an empty string here, not an error.
    return e.data.toObject().value(QStringLiteral("token")).toString();
}

// Runs the admin command as a separate process with the same database options as the server.
// Without exitCode, a result other than 0 fails the test; a test that expects a refusal passes the
// pointer and judges the code itself.
QString ServerFixture::admin(const QStringList& args, int* exitCode)
{
    QString out;
    const int rc = ServerProcess::runOnce(QStringList{QStringLiteral("admin")} + args + m_databaseArgs, &out);
    if (exitCode)
        *exitCode = rc;
    else
        EXPECT_EQ(rc, 0) << out.toStdString();
    return out;
}

} // namespace orvane::test
