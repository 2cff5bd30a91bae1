#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace orvane::platform {

class SshClient;
class SshTcpChannel;

/// A port the target listens on for us ("tcpip-forward"). Each connection
/// the target accepts there arrives as an `SshTcpChannel`.
class SshRemoteForward : public QObject {
    Q_OBJECT
public:
    enum class State { Requesting, Listening, Closed };

    ~SshRemoteForward() override;

    State state() const { return m_state; }
    quint16 boundPort() const { return m_boundPort; }
    QString errorString() const { return m_error; }

    /// Asks the target to stop listening.
    void close();

signals:
    /// Emitted when the target listens; `boundPort` is the port it took.
    void listening(quint16 boundPort);
    /// Emitted when the target refuses to listen.
    void failed(const QString& error);
    /// Emitted for each accepted connection. The channel is open and a
    /// child of this object; take it over by reparenting.
    void incoming(orvane::platform::SshTcpChannel* channel);
    /// Emitted when the listener has ended (closed, or the connection went).
    void closed();

private:
    friend class SshClient;
    SshRemoteForward(SshClient* client, quint64 id, QObject* parent);

    QPointer<SshClient> m_client;
    quint64 m_id;
    State m_state = State::Requesting;
    quint16 m_boundPort = 0;
    QString m_error;
};

} // namespace orvane::platform
