#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace orvane::test {

/// A throwaway `orvane-server` on loopback: SQLite in a temporary folder, a
/// port the kernel picked, e-mail codes written to its log (read back here
/// to register accounts). Stopped with the object.
class OrvaneServerPeer {
public:
    /// Starts the server with `extraArgs` (e.g. "--ai-base-url", url);
    /// `started()` says whether it answered its health check.
    explicit OrvaneServerPeer(const QStringList& extraArgs = {});
    ~OrvaneServerPeer();
    OrvaneServerPeer(const OrvaneServerPeer&) = delete;
    OrvaneServerPeer& operator=(const OrvaneServerPeer&) = delete;

    bool started() const { return m_started; }
    /// Why it did not start (with its log).
    QString failure() const { return m_failure; }
    /// "http://127.0.0.1:PORT".
    QUrl baseUrl() const;
    quint16 port() const { return m_port; }
    /// Everything it wrote to its log so far.
    QString log();

    /// Registers `name` (e-mail name@example.test, code from the log) and
    /// signs in; returns the token, empty on a failure (ADD_FAILURE names it).
    QByteArray registerAndSignIn(const QString& name, const QString& password = QStringLiteral("pass-word-1"));
    /// Runs `orvane-server admin …` on the same database; true on exit 0.
    bool admin(const QStringList& args);
    /// A blocking request for test set-up: the parsed envelope, or an
    /// empty object when there was no JSON answer.
    QJsonObject request(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                        const QByteArray& contentType = {}, const QByteArray& token = {});
    /// Kills the server at once (connections reset, nothing flushed).
    void kill();

    static QString program();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_started = false;
    QString m_failure;
    QByteArray m_log;
};

} // namespace orvane::test
