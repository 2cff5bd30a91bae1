#pragma once

#include "platform/ssh/ssh_channel.h"

#include <QString>

namespace orvane::platform {

/// A TCP stream carried by the connection: opened by us to a host and port
/// ("direct-tcpip"), or coming in through a remote forward ("forwarded-tcpip").
class SshTcpChannel : public SshChannel {
    Q_OBJECT
public:
    /// For incoming channels: where the server says the connection came from.
    QString originHost() const { return m_originHost; }
    quint16 originPort() const { return m_originPort; }

private:
    friend class SshClient;
    SshTcpChannel(SshClient* client, quint64 id, State state, QObject* parent);

    QString m_originHost;
    quint16 m_originPort = 0;
};

} // namespace orvane::platform
