#pragma once

#include "platform/sftp/sftp_call.h"
#include "platform/sftp/sftp_framer.h"
#include "platform/sftp/sftp_message.h"
#include "platform/sftp/sftp_result.h"
#include "platform/ssh/ssh_io_channel.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace orvane::platform {

/// Our SFTP (version 3) client on a connection's I/O thread, over a libssh
/// channel with the "sftp" subsystem. Requests are written as they come and
/// replies are matched by id, so any number can be in flight in both
/// directions (libssh 0.10's own `sftp_write` waits for each reply).
/// Internal to the engine; the interface thread uses `SftpClient`.
class SftpSession {
public:
    /// Gets the reply to one request. When the session ends first it gets a
    /// Status reply with code ConnectionLost (or NoConnection) instead.
    using Handler = std::function<void(const SftpMessage& reply)>;

    enum class State { Opening, Greeting, Ready, Closed };

    explicit SftpSession(std::unique_ptr<SshIoChannel> channel);
    ~SftpSession();
    SftpSession(const SftpSession&) = delete;
    SftpSession& operator=(const SftpSession&) = delete;

    /// Opens the subsystem and greets the server.
    void start();
    /// Drives the channel; returns true when anything moved.
    bool drive();
    /// Ends the session: pending requests get ConnectionLost with `reason`.
    void close(const QString& reason);
    /// The greeting took too long: fail the start.
    void greetingTimedOut();

    /// Sends the request `build(id)` under a fresh id.
    template <typename Build>
    void request(Build&& build, Handler handler)
    {
        const quint32 id = m_nextId++;
        send(id, build(id), std::move(handler));
    }

    /// Runs one operation of the interface thread, possibly as several requests.
    void run(const SftpCall& call, std::function<void(const SftpResult&)> done);

    State state() const { return m_state; }
    /// Bytes per read and write request this server takes.
    quint32 readChunk() const { return m_readChunk; }
    quint32 writeChunk() const { return m_writeChunk; }
    /// True when the server announced the extension `name` in its greeting.
    bool hasExtension(QByteArrayView name) const;
    qsizetype pendingOutput() const { return m_channel->pendingOutput(); }
    /// Sizes the channel's window for about `bytes` on their way to us, what
    /// a download keeps in flight over a long link (libssh's own window,
    /// 1.28 MB, holds a far host's reads back).
    void fitReceiveWindow(qint64 bytes);

    std::function<void()> onReady;
    std::function<void(const QString& error)> onFailed;   ///< could not start
    std::function<void(const QString& reason)> onClosed;  ///< ended after it was ready

    /// The error a reply stands for: its status, or BadMessage for a reply
    /// of another type than `expected`.
    static SftpError errorOf(const SftpMessage& reply, quint8 expected = 0);

private:
    void send(quint32 id, QByteArray packet, Handler handler);
    bool handlePacket(QByteArrayView body);
    void handleVersion(const SftpMessage& version);
    void becomeReady();
    void terminate(quint32 code, const QString& reason);
    void list(const QByteArray& path, std::function<void(const SftpResult&)> done);
    void readDirectory(const QByteArray& handle, std::shared_ptr<SftpResult> result,
                       std::function<void(const SftpResult&)> done);

    std::unique_ptr<SshIoChannel> m_channel;
    SftpFramer m_framer;
    QHash<quint32, Handler> m_pending;
    QList<QByteArray> m_beforeReady;  // requests made before the server's version arrived
    bool m_versionSeen = false;
    quint32 m_nextId = 1;
    State m_state = State::Opening;
    quint32 m_readChunk = 32 * 1024;
    quint32 m_writeChunk = 32 * 1024;
    QString m_protocolError;
    QList<QByteArray> m_extensions;
    qint64 m_receiveWindow = 0;  // 0: libssh's own
};

} // namespace orvane::platform
