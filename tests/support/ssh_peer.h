#pragma once

#include "support/ci.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

/// The test user every throwaway sshd accepts, with its credentials.
struct SshTestUser {
    QString name;
    QString password;
    QString home;
    QString keyEd25519;            ///< ed25519, no pass phrase
    QString keyEd25519Passphrase;  ///< ed25519 protected by `passphrase`
    QString passphrase;
    QString keyRsaPem;             ///< RSA in the old PEM format
    QString keyEcdsa;

    /// Makes sure the user and keys exist (once per process); empty name and
    /// `error` set when that is impossible (not root, OpenSSH missing).
    static const SshTestUser& get(QString* error = nullptr);
};

/// One throwaway OpenSSH server on 127.0.0.1, started as a non-daemon with a
/// host key of its own, password, public-key and keyboard-interactive (PAM)
/// logins, TCP forwarding and SFTP. Stopped by PID when destroyed.
class SshPeer {
public:
    SshPeer();
    ~SshPeer();
    SshPeer(const SshPeer&) = delete;
    SshPeer& operator=(const SshPeer&) = delete;

    /// Starts the server; `extraConfig` lines are appended to sshd_config (a
    /// "Subsystem ..." line replaces the default SFTP subsystem).
    bool start(const QStringList& extraConfig = {});
    void stop();

    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }
    qint64 pid() const { return m_pid; }
    QString error() const { return m_error; }
    QString logPath() const { return m_dir.filePath(QStringLiteral("sshd.log")); }
    QString readLog() const;
    QString hostKeyPublicPath() const { return m_dir.filePath(QStringLiteral("host_ed25519.pub")); }
    QString dir() const { return m_dir.path(); }

    /// True while `pid` names a live process (a zombie counts as gone).
    static bool processAlive(qint64 pid);

    /// Kills the server and every session process it forked (a crashed host).
    void kill();
    /// Kills every session process but keeps the listener: the open
    /// connections drop, new ones are accepted. Returns how many it killed.
    int dropConnections();

private:
    QTemporaryDir m_dir;
    int m_port = 0;
    qint64 m_pid = 0;
    QString m_error;
};

/// Path of a script under scripts/.
QString scriptPath(const QString& name);

} // namespace orvane::test

/// Starts `peer` or ends the test: a failure in CI, a skip elsewhere.
#define ORVANE_START_PEER(peer, ...)                                                             \
    do {                                                                                         \
        if (!(peer).start(__VA_ARGS__))                                                          \
            ORVANE_SKIP_OR_FAIL("ssh peer could not start: " << (peer).error().toStdString()); \
    } while (0)
