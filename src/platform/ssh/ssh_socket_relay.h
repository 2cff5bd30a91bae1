#pragma once

#include "platform/ssh/ssh_io_channel.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace orvane::platform {

/// Joins an SSH channel to a stream socket on the connection's I/O thread:
/// what one side sends, the other receives, each direction ending on its own
/// (an end of file from the socket becomes the channel's end of file and the
/// other way round, so protocols that close one side first keep working).
/// Each direction holds back its source once a megabyte waits for the
/// destination. Used for the bridges between jump hosts and for tunnelled
/// connections. Internal to the SSH engine.
class SshSocketRelay {
public:
    /// `wake` asks the I/O loop for another pass (socket activity). The
    /// socket can be attached later (`attach`); the channel may still be
    /// opening.
    SshSocketRelay(std::unique_ptr<SshIoChannel> channel, std::function<void()> wake);
    ~SshSocketRelay();
    SshSocketRelay(const SshSocketRelay&) = delete;
    SshSocketRelay& operator=(const SshSocketRelay&) = delete;

    /// Takes over `fd`, a non-blocking stream socket, and closes it when done.
    void attach(int fd);

    /// Moves bytes both ways; returns true when any moved.
    bool drive();
    /// Ends both directions at once: the socket is closed, the channel too.
    void abort();
    /// The connection has gone: closes the socket without touching libssh.
    void abandon(const QString& reason);

    SshIoChannel& channel() { return *m_channel; }
    /// True once both sides are closed and nothing is left to deliver.
    bool finished() const;
    /// True when the channel could not be opened (see `openError`).
    bool failedToOpen() const { return m_openFailed; }
    QString openError() const { return m_openError; }

    /// Bytes carried from the socket into the channel, and the other way.
    qint64 bytesToChannel() const { return m_bytesToChannel; }
    qint64 bytesToSocket() const { return m_bytesToSocket; }

private:
    bool flushToSocket();
    bool readFromSocket();
    void closeSocket();
    void updateNotifiers();

    std::unique_ptr<SshIoChannel> m_channel;
    std::function<void()> m_wake;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QByteArray m_toSocket;
    qsizetype m_toSocketPos = 0;
    bool m_socketEof = false;      // the socket's peer sent end of file (or went)
    bool m_channelEof = false;     // the channel's peer sent end of file
    bool m_channelClosed = false;
    bool m_writeShut = false;      // end of file passed on to the socket
    bool m_socketClosed = false;
    bool m_openFailed = false;
    QString m_openError;
    qint64 m_bytesToChannel = 0;
    qint64 m_bytesToSocket = 0;
};

} // namespace orvane::platform
