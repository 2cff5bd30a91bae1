#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

namespace orvane::platform {

class SshClient;

/// A byte stream over the SSH connection: a shell (`SshShell`) or a TCP
/// channel (`SshTcpChannel`). Output arrives in chunks as the server sends
/// it; input is queued and sent as the peer's window allows. When the
/// interface thread falls behind on output, the channel stops reading and
/// the server is held back, so memory stays bounded.
class SshChannel : public QObject {
    Q_OBJECT
public:
    enum class State { Opening, Open, Closed };

    ~SshChannel() override;

    State state() const { return m_state; }
    /// Why opening failed, if it did.
    QString errorString() const { return m_error; }
    /// The exit status the server reported (shells), -1 when none.
    int exitStatus() const { return m_exitStatus; }

    void write(const QByteArray& data);
    /// Bytes written and not yet handed to the connection: a writer that
    /// produces much (a file transfer) waits on `written` while it is high.
    qint64 pendingWrite() const { return m_pendingWrite; }
    /// Sends end of file after the queued input.
    void sendEof();
    /// Closes the channel after the queued input.
    void close();

signals:
    /// Emitted when the channel is open (not for incoming channels, which are born open).
    void opened();
    /// Emitted when the channel could not be opened.
    void failed(const QString& error);
    /// Emitted for each chunk of output.
    void dataReceived(const QByteArray& data);
    /// Emitted for each chunk of the error stream (shells).
    void errorDataReceived(const QByteArray& data);
    /// Emitted when `count` written bytes went to the connection.
    void written(qint64 count);
    /// Emitted when the peer has sent end of file.
    void eofReceived();
    /// Emitted when the channel has closed; all output came before.
    void closed();

protected:
    SshChannel(SshClient* client, quint64 id, State state, QObject* parent);

    QPointer<SshClient> m_client;
    quint64 m_id;

private:
    friend class SshClient;
    void handleOpened();
    void handleFailed(const QString& error);
    void handleData(const QByteArray& data, bool isStderr);
    void handleEof();
    void handleWritten(qint64 count);
    void handleClosed(int exitStatus);

    State m_state;
    QString m_error;
    int m_exitStatus = -1;
    qint64 m_pendingWrite = 0;
};

} // namespace orvane::platform
