#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace orvane::test {

/// A throwaway orvane-server on loopback with its SQLite database in a
/// temporary folder; its e-mail codes are read from its log. The binary is
/// the build's own (`ORVANE_SERVER_BIN`).
class CloudServerPeer {
public:
    /// `extraArgs` go on the server's command line (e.g. "--ai-base-url", url).
    explicit CloudServerPeer(QStringList extraArgs = {});
    ~CloudServerPeer();

    /// Starts the server (again, on the same port and data, after `kill`);
    /// false with `error()` when it does not listen within 10 s.
    bool start();
    /// Ends it at once (SIGKILL): a server gone mid-request.
    void kill();
    bool running() const;
    QString error() const { return m_error; }

    quint16 port() const { return m_port; }
    QUrl url(const QString& path = {}) const;
    QString address() const { return url().toString(); }
    QString dataFolder() const { return m_data.path(); }
    /// What the server wrote to its log so far.
    QByteArray log() const;

    /// Registers an account through the HTTP endpoints (code, registration).
    bool registerAccount(const QString& name, const QString& email, const QString& password);
    /// Signs in through the HTTP endpoint; the token, or empty.
    QByteArray token(const QString& name, const QString& password);
    /// One request with the JSON body `body` (empty: none) and `token`;
    /// the answer's body, or empty when there was none.
    QByteArray request(const QByteArray& method, const QString& path, const QByteArray& body = {},
                       const QByteArray& token = {});
    /// Runs `orvane-server admin ARGS --data DIR`; true on exit status 0.
    bool admin(const QStringList& args);

private:
    QString codeFor(const QString& email) const;

    QStringList m_extraArgs;
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace orvane::test
