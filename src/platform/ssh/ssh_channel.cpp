#include "platform/ssh/ssh_channel.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

#include <algorithm>

namespace orvane::platform {

SshChannel::SshChannel(SshClient* client, quint64 id, State state, QObject* parent)
    : QObject(parent), m_client(client), m_id(id), m_state(state)
{
}

SshChannel::~SshChannel()
{
    if (m_client && m_state != State::Closed) {
        SshClientAccess::forgetChannel(m_client, m_id);
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->closeChannel(id); });
    }
}

void SshChannel::write(const QByteArray& data)
{
    if (m_client && m_state != State::Closed && !data.isEmpty()) {
        m_pendingWrite += data.size();
        SshClientAccess::post(m_client, [id = m_id, data](SshConnectionWorker* worker) { worker->writeChannel(id, data); });
    }
}

void SshChannel::sendEof()
{
    if (m_client && m_state != State::Closed)
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->endChannel(id); });
}

void SshChannel::close()
{
    if (m_client && m_state != State::Closed)
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->closeChannel(id); });
}

void SshChannel::handleOpened()
{
    m_state = State::Open;
    emit opened();
}

void SshChannel::handleFailed(const QString& error)
{
    m_state = State::Closed;
    m_error = error;
    emit failed(error);
}

void SshChannel::handleData(const QByteArray& data, bool isStderr)
{
    if (isStderr)
        emit errorDataReceived(data);
    else
        emit dataReceived(data);
}

void SshChannel::handleWritten(qint64 count)
{
    m_pendingWrite = std::max<qint64>(0, m_pendingWrite - count);
    emit written(count);
}

void SshChannel::handleEof()
{
    emit eofReceived();
}

void SshChannel::handleClosed(int exitStatus)
{
    m_state = State::Closed;
    m_exitStatus = exitStatus;
    emit closed();
}

} // namespace orvane::platform
