/*
 * Keeps the table of remote forwards and moves each from request to listening to cancelled without
 * blocking. `listen` and `cancel` only record what is wanted; `drive` then sends the global
 * requests one at a time and collects the connections the server has accepted. Results go out
 * through the callbacks, which must be set before `drive` or `abandon` runs. Finished entries stay
 * in the table until `removeFinished` or `abandon` takes them out.
 */
#include "platform/ssh/ssh_remote_forwards.h"

#include "platform/ssh/ssh_io_channel.h"

#include <algorithm>

namespace orvane::platform {

SshRemoteForwards::SshRemoteForwards() = default;

SshRemoteForwards::~SshRemoteForwards() = default;

void SshRemoteForwards::listen(quint64 id, const QString& address, quint16 port)
{
    Forward& forward = m_forwards[id];
    forward.address = address.toUtf8();
    forward.port = port;
}

void SshRemoteForwards::cancel(quint64 id)
{
    const auto it = m_forwards.find(id);
    if (it == m_forwards.end())
        return;
    Forward& forward = it->second;
    // A request still unanswered cannot be withdrawn, so the wish is noted and `driveRequests`
    // acts on it once the server agrees. Other states need nothing.
    if (forward.state == Forward::State::Listening)
        forward.state = Forward::State::Cancelling;
    else if (forward.state == Forward::State::Requesting)
        forward.cancelWanted = true;
}

bool SshRemoteForwards::drive(ssh_session session)
{
    bool moved = driveRequests(session);
    moved |= acceptIncoming(session);
    return moved;
}

bool SshRemoteForwards::driveRequests(ssh_session session)
{
    // libssh keeps one global request at a time: finish the one in flight first.
    auto it = m_forwards.find(m_globalRequest);
    // `m_globalRequest` is 0 when nothing is in flight, which relies on no forward having the id
    // 0.
    if (it == m_forwards.end()) {
        it = std::find_if(m_forwards.begin(), m_forwards.end(), [](const auto& entry) {
            return entry.second.state == Forward::State::Requesting
                   || entry.second.state == Forward::State::Cancelling;
        });
        if (it == m_forwards.end())
            return false;
    }
    const quint64 id = it->first;
    Forward& forward = it->second;
    // Null asks the server to listen on all its addresses.
    const char* address = forward.address.isEmpty() ? nullptr : forward.address.constData();
    // Remembered before the call, so that after SSH_AGAIN the next pass repeats this request and
    // not another.
    m_globalRequest = id;
    if (forward.state == Forward::State::Requesting) {
        int bound = 0;
        const int rc = ssh_channel_listen_forward(session, address, forward.port, &bound);
        if (rc == SSH_AGAIN)
            return false;
        m_globalRequest = 0;
        if (rc != SSH_OK) {
            forward.state = Forward::State::Done;
            onFailed(id, QStringLiteral("The server refused to listen on %1:%2")
                             .arg(QString::fromUtf8(forward.address))
                             .arg(forward.port));
            return true;
        }
        // Port 0 lets the server choose: if it reports 40123, that is kept for cancelling and for
        // matching connections. A request for 8080 keeps 8080.
        forward.boundPort = forward.port != 0 ? forward.port : bound;
        // A forward cancelled meanwhile is still reported as listening; a later pass cancels it
        // and reports it closed.
        forward.state = forward.cancelWanted ? Forward::State::Cancelling : Forward::State::Listening;
        onListening(id, quint16(forward.boundPort));
        return true;
    }
    const int rc = ssh_channel_cancel_forward(session, address, forward.boundPort);
    if (rc == SSH_AGAIN)
        return false;
    m_globalRequest = 0;
    // Reached whatever the server answered, so a refused cancel also ends the forward on our side.
    forward.state = Forward::State::Done;
    onClosed(id);
    return true;
}

bool SshRemoteForwards::acceptIncoming(ssh_session session)
{
    const bool listening = std::any_of(m_forwards.begin(), m_forwards.end(), [](const auto& entry) {
        return entry.second.state == Forward::State::Listening;
    });
    if (!listening)
        return false;
    bool moved = false;
    for (;;) {
        int port = 0;
        char* origin = nullptr;
        int originPort = 0;
        // A timeout of 0 returns at once, with null when no connection waits. The call takes
        // connections for any port, hence the lookup below.
        ssh_channel accepted = ssh_channel_open_forward_port(session, 0, &port, &origin, &originPort);
        if (!accepted)
            break;
        moved = true;
        const QString originHost = origin ? QString::fromUtf8(origin) : QString();
        if (origin)
            ssh_string_free_char(origin);
        const auto forward = std::find_if(m_forwards.begin(), m_forwards.end(), [port](const auto& entry) {
            return entry.second.state == Forward::State::Listening && entry.second.boundPort == port;
        });
        if (forward == m_forwards.end()) {
            // A connection to a port we no longer listen on.
            ssh_channel_close(accepted);
            ssh_channel_free(accepted);
            continue;
        }
        // The callback receives ownership of the channel, along with a fresh id for it.
        onIncoming(forward->first, m_nextIncoming++, std::make_unique<SshIoChannel>(session, accepted), originHost,
                   quint16(originPort));
    }
    return moved;
}

void SshRemoteForwards::abandon(const QString& reason)
{
    // The callbacks run inside this loop, so they must not add or remove forwards. Entries that
    // are `Done` have already reported their end.
    for (auto& [id, forward] : m_forwards) {
        if (forward.state == Forward::State::Requesting)
            onFailed(id, reason);
        else if (forward.state != Forward::State::Done)
            onClosed(id);
    }
    m_forwards.clear();
    m_globalRequest = 0;
}

void SshRemoteForwards::removeFinished()
{
    for (auto it = m_forwards.begin(); it != m_forwards.end();)
        it = it->second.state == Forward::State::Done ? m_forwards.erase(it) : std::next(it);
}

} // namespace orvane::platform
