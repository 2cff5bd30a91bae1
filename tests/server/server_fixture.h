#pragma once

#include "http_client.h"
#include "peers.h"
#include "server_process.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

enum class Backend { Sqlite, Postgres };

/// One PostgreSQL cluster for the whole test process; each test takes a
/// database of its own in it.
PostgresPeer* sharedPostgres(QString* error);

struct Account {
    QString name;
    QString email;
    QString password;
    QString token;
    QString id;
};

/// A running server over a fresh database of the given backend.
class ServerFixture {
public:
    /// Starts the server with `extra` options; false with `error`.
    bool start(Backend backend, const QStringList& extra = {}, const std::map<QString, QString>& env = {});
    ServerProcess& process() { return *m_process; }
    HttpClient& client() { return *m_client; }
    QStringList databaseArgs() const { return m_databaseArgs; }
    QString error() const { return m_error; }
    /// Restarts the same database (after a stop or a kill).
    bool restart(const QStringList& extra = {});

    /// The code the server logged for `email` after asking it for one.
    QString requestCode(const QString& email);
    /// Registers and signs in; a test failure when any step fails.
    Account signUp(const QString& name, const QString& password = QStringLiteral("correct horse 1"));
    /// Signs in again; the new token.
    QString login(const QString& name, const QString& password);
    /// `orvane-server admin …` on this server's database; its output.
    QString admin(const QStringList& args, int* exitCode = nullptr);

private:
    QTemporaryDir m_dir;
    QStringList m_databaseArgs;
    QStringList m_extra;
    std::unique_ptr<ServerProcess> m_process;
    std::unique_ptr<HttpClient> m_client;
    QString m_error;
};

std::string backendName(const testing::TestParamInfo<Backend>& info);

/// Starts `fixture` or ends the test (a failure in CI).
#define ORVANE_START_SERVER(fixture, ...) \
    ORVANE_START_SERVER_PEER((fixture).start(__VA_ARGS__), "orvane-server or its database", (fixture).error())

} // namespace orvane::test
