#pragma once

#include "support/ssh_peer.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

/// A port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

/// A throwaway PostgreSQL 15 cluster in a temporary folder, listening on
/// 127.0.0.1 only, run as the `postgres` system user when the tests run as
/// root (the server refuses root). Stopped when destroyed.
class PostgresPeer {
public:
    PostgresPeer();
    ~PostgresPeer();

    bool start();
    /// Creates an empty database and returns its address for --database.
    QString createDatabase(const QString& name);
    QString error() const { return m_error; }
    int port() const { return m_port; }

private:
    bool run(const QStringList& command, QString* output = nullptr);

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};

/// nginx on 127.0.0.1 with a configuration the test writes (`nginx -p DIR
/// -c nginx.conf`, in the foreground). Stopped when destroyed.
class NginxPeer {
public:
    NginxPeer();
    ~NginxPeer();

    /// `serverBlock` goes inside `http { … }`; "@PORT@" becomes the port.
    bool start(const QString& serverBlock);
    int port() const { return m_port; }
    QString dir() const { return m_dir.path(); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

/// Starts a peer or ends the test: a failure in CI, a skip elsewhere.
#define ORVANE_START_SERVER_PEER(started, what, error)                                    \
    do {                                                                                  \
        if (!(started)) {                                                                 \
            if (::orvane::test::inCi())                                                   \
                FAIL() << what << " could not start: " << (error).toStdString();          \
            GTEST_SKIP() << what << " could not start: " << (error).toStdString();        \
        }                                                                                 \
    } while (0)

} // namespace orvane::test
