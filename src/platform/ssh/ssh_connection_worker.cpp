/*
 * Runs one SSH connection on its I/O thread: start opens the first hop, hopReady bridges from each
 * hop to the next, and pump drives hops, forwards, tunnels, channels and SFTP sessions until
 * nothing moves. Handlers run in the middle of those walks, so they only mark entries done or set
 * m_needTearDown; pump removes things at its end. Operations asked for before the log-in wait in
 * m_waiting, where hopReady runs them or tearDown refuses them. Channel output leaves through
 * handOver and is throttled by what acknowledge reports back.
 */
#include "platform/ssh/ssh_connection_worker.h"

#include "platform/sftp/sftp_download_job.h"
#include "platform/sftp/sftp_session.h"
#include "platform/sftp/sftp_upload_job.h"
#include "platform/ssh/retire.h"
#include "platform/ssh/ssh_agent_forwarding.h"
#include "platform/ssh/ssh_hop.h"
#include "platform/ssh/ssh_hop_bridge.h"
#include "platform/ssh/ssh_io_channel.h"
#include "platform/ssh/ssh_remote_forwards.h"
#include "platform/ssh/ssh_tunnels.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <openssl/crypto.h>

namespace orvane::platform {

namespace {

// Output of a channel the interface thread has not taken yet: above the
// first mark the channel stops reading (the peer's window closes), below
// the second it reads again.
constexpr qint64 kPauseAt = 1024 * 1024;
// Input gathered for one hand-over to the interface thread: enough to join
// the many small packets of a program printing short lines, small enough
// that the terminal takes each piece in one short turn of its thread.
constexpr qsizetype kHandOverSize = 64 * 1024;
// Well below kPauseAt, so a channel does not flip between the two at every piece. With pieces of
// 64 KiB, 17 unacknowledged ones (1114112 bytes) pass the mark of 1048576 and pause it; it reads
// again once 14 are acknowledged, which leaves 196608, below 262144.
constexpr qint64 kResumeAt = 256 * 1024;
// Limits the time from starting an SFTP session to its being ready. It applies even when
// connectTimeoutSeconds is 0.
constexpr int kSftpGreetingTimeoutMs = 15000;
// Passes of one pump while things keep moving, before the event loop gets a turn.
constexpr int kPumpRounds = 8;
// How soon to look again while a channel waits on packets libssh may hold.
constexpr int kRecheckMs = 15;

// Given to operations asked for after the connection ended; those still waiting when it ends get
// the teardown's own reason.
QString notConnected()
{
    return QStringLiteral("The connection is closed");
}

} // namespace

SshConnectionWorker::SshConnectionWorker(QObject* parent)
    : QObject(parent),
      m_remoteForwards(std::make_unique<SshRemoteForwards>()),
      m_tunnels(std::make_unique<SshTunnels>(*m_remoteForwards, [this] { pump(); }))
{
    // Remote listeners serve either the client's own forwards or a tunnel's.
    m_remoteForwards->onListening = [this](quint64 id, quint16 boundPort) {
        if (m_tunnels->ownsForward(id))
            m_tunnels->forwardListening(id, boundPort);
        else
            emit remoteListening(id, boundPort);
    };
    m_remoteForwards->onFailed = [this](quint64 id, const QString& error) {
        if (m_tunnels->ownsForward(id))
            m_tunnels->forwardFailed(id, error);
        else
            emit remoteFailed(id, error);
    };
    m_remoteForwards->onClosed = [this](quint64 id) {
        if (m_tunnels->ownsForward(id))
            m_tunnels->forwardClosed(id);
        else
            emit remoteClosed(id);
    };
    m_remoteForwards->onIncoming = [this](quint64 forward, quint64 channel, std::unique_ptr<SshIoChannel> io,
                                          const QString& originHost, quint16 originPort) {
        // A tunnel takes the channel itself and carries its data on this thread; the client hears
        // nothing of the single connection.
        if (m_tunnels->ownsForward(forward)) {
            m_tunnels->forwardIncoming(forward, std::move(io));
            return;
        }
        // Emitted before the channel is added, so that the client has made its handle before any
        // data or close under this id reaches it: queued signals keep their order.
        emit remoteIncoming(forward, channel, originHost, originPort);
        addChannel(channel, ChannelKind::Tcp, std::move(io));
    };
    m_tunnels->onListening = [this](quint64 id, quint16 boundPort) { emit tunnelListening(id, boundPort); };
    m_tunnels->onFailed = [this](quint64 id, const QString& error) { emit tunnelFailed(id, error); };
    m_tunnels->onConnectionFailed = [this](quint64 id, const QString& error) {
        emit tunnelConnectionFailed(id, error);
    };
    m_tunnels->onStats = [this](quint64 id, int open, qint64 toTarget, qint64 fromTarget) {
        emit tunnelStats(id, open, toTarget, fromTarget);
    };
    m_tunnels->onClosed = [this](quint64 id, const QString& reason) { emit tunnelClosed(id, reason); };
}

SshConnectionWorker::~SshConnectionWorker()
{
    // Children before parents: transfers before their SFTP sessions, channels
    // before their sessions, notifiers before the sockets close, inner hops first.
    m_transfers.clear();
    m_sftp.clear();
    m_tunnels.reset();
    m_agent.reset();
    m_channels.clear();
    m_bridges.clear();
    m_watches.clear();
    // Popped from the back because a later hop runs over the one before it; a plain clear() would
    // not promise that order.
    while (!m_hops.empty())
        m_hops.pop_back();
    // The worker goes as its thread ends: OpenSSL's state for the thread
    // (random generators, error queue) goes with it.
    if (thread() == QThread::currentThread())
        OPENSSL_thread_stop();
}

// Turns an index into the number used in signals and errors: jump hosts count from 1, and 0 stands
// for the target. With two jump hosts there are three endpoints, so indexes 0, 1 and 2 give 1, 2
// and 0.
int SshConnectionWorker::hopNumber(size_t index) const
{
    return index + 1 < size_t(m_endpoints.size()) ? int(index) + 1 : 0;
}

// Null until the last hop is ready, and again as soon as the state is Closed, even though the hops
// themselves live on until tearDown.
SshHop* SshConnectionWorker::target() const
{
    return m_state == State::Connected && !m_hops.empty() ? m_hops.back().get() : nullptr;
}

// Appends the target after the jump hosts, the order hopNumber and hopReady count on. A second
// call is ignored, since the state has left Idle.
void SshConnectionWorker::start(const SshConnectOptions& options)
{
    if (m_state != State::Idle)
        return;
    m_options = options;
    m_endpoints = options.jumpHosts;
    m_endpoints.append(options.target);
    m_state = State::Connecting;
    // The timers are made here and not in the constructor, which ran before the worker was moved
    // to this thread; a QTimer has to be started on the thread it belongs to.
    m_keepAlive = std::make_unique<QTimer>();
    // Zero or a negative value does not turn keep-alives off: it becomes one second. The timer
    // starts only once the target is connected.
    m_keepAlive->setInterval(std::max(1, options.keepAliveSeconds) * 1000);
    connect(m_keepAlive.get(), &QTimer::timeout, this, &SshConnectionWorker::sendKeepAlives);
    // With a limit of 0 there is no timer, and restartDeadline and stopDeadline do nothing.
    if (options.connectTimeoutSeconds > 0) {
        m_deadline = std::make_unique<QTimer>();
        m_deadline->setSingleShot(true);
        m_deadline->setInterval(options.connectTimeoutSeconds * 1000);
        connect(m_deadline.get(), &QTimer::timeout, this, &SshConnectionWorker::deadlinePassed);
    }
    if (refuseUnavailable(0))
        return;
    // No descriptor is passed: the first hop opens its own TCP connection, while later ones are
    // given one end of a socket pair.
    startHop(0, -1);
    pump();
}

// An endpoint is checked only when its turn comes, so a target that cannot be used is reported
// after its jump hosts have logged in. On true the attempt has already been failed and the caller
// just returns.
bool SshConnectionWorker::refuseUnavailable(size_t index)
{
    const QString& reason = m_endpoints.at(qsizetype(index)).unavailable;
    if (reason.isEmpty())
        return false;
    failAttempt({SshError::Kind::Other, reason, hopNumber(index)});
    return true;
}

// Starting a running timer begins its full interval again, which makes the limit one per step and
// not one for the whole attempt. With one jump host and 20 seconds, the jump host, the channel to
// the target and the target each get 20.
void SshConnectionWorker::restartDeadline()
{
    if (m_deadline && m_state == State::Connecting)
        m_deadline->start();
}

void SshConnectionWorker::stopDeadline()
{
    if (m_deadline)
        m_deadline->stop();
}

// Blames the last hop in m_hops, the one being worked on, and picks the text by how far it got.
void SshConnectionWorker::deadlinePassed()
{
    if (m_state != State::Connecting || m_hops.empty())
        return;
    const size_t index = m_hops.size() - 1;
    const SshHop& hop = *m_hops.back();
    const SshEndpoint& endpoint = hop.endpoint();
    const QString where = hop.hop() > 0
        ? QStringLiteral("Jump host %1 (%2:%3)").arg(hop.hop()).arg(endpoint.host).arg(endpoint.port)
        : QStringLiteral("%1:%2").arg(endpoint.host).arg(endpoint.port);
    const int seconds = m_options.connectTimeoutSeconds;
    QString message;
    // The last hop is ready and its channel to the next is pending. The next endpoint exists,
    // because hopReady sets m_bridging only after the target's case has returned.
    if (m_bridging) {
        const SshEndpoint& next = m_endpoints.at(qsizetype(index) + 1);
        message = QStringLiteral("%1 did not open a channel to %2:%3 within %4 s")
                      .arg(where, next.host)
                      .arg(next.port)
                      .arg(seconds);
    } else if (hop.state() == SshHop::State::Authenticating) {
        message = QStringLiteral("%1 did not finish authentication within %2 s").arg(where).arg(seconds);
    } else if (hop.hasServerGreeting()) {
        message = QStringLiteral("%1 sent its SSH greeting but did not complete the handshake within %2 s")
                      .arg(where)
                      .arg(seconds);
    } else {
        // Reached but silent, or never reached: either way no SSH server answered.
        message = QStringLiteral("%1 did not complete the SSH handshake within %2 s "
                                 "(no SSH server answered on that port)")
                      .arg(where)
                      .arg(seconds);
    }
    failAttempt({SshError::Kind::Timeout, message, hop.hop()});
}

void SshConnectionWorker::startHop(size_t index, int fd)
{
    auto hop = std::make_unique<SshHop>(hopNumber(index), m_endpoints.at(qsizetype(index)), m_options, fd);
    hop->onHostKeyQuestion = [this, index](const SshHostKeyInfo& info) {
        // The user may take as long as they need to answer.
        stopDeadline();
        const quint64 question = ++m_nextQuestion;
        // Remembers the hop by index and not by pointer, so an answer that comes after the hops
        // are gone finds nothing instead of a dead object.
        m_questions.insert(question, index);
        emit hostKeyQuestion(question, info);
    };
    hop->onPrompt = [this, index](const SshPromptInfo& info) {
        stopDeadline();
        const quint64 question = ++m_nextQuestion;
        m_questions.insert(question, index);
        emit promptRequested(question, info);
    };
    hop->onReady = [this, index] { hopReady(index); };
    const SshCredentials& credentials = m_endpoints.at(qsizetype(index)).credentials;
    // Only the target gets agent forwarding, never a jump host, and only when it is asked for and
    // a socket is named.
    if (hopNumber(index) == 0 && credentials.forwardAgent && !credentials.agentSocket.isEmpty()) {
        m_agent = std::make_unique<SshAgentForwarding>(credentials.agentSocket, [this] { schedulePump(); });
        hop->onAgentChannel = [this](ssh_session session) { return m_agent->accept(session); };
    }
    hop->onFailed = [this](const SshError& error) { failAttempt(error); };
    SshHop* raw = hop.get();
    // Stored before start(), because the handlers look the hop up in m_hops. Growth of the
    // container moves only the owning pointer, so raw stays valid.
    m_hops.push_back(std::move(hop));
    m_bridging = false;
    restartDeadline();
    // A jump host is announced before its transport opens, the target once
    // its transport is open (so a refused port never reads "authenticating").
    if (hopNumber(index) > 0)
        emit hopConnecting(hopNumber(index));
    else
        raw->onTransportOpen = [this] { emit targetConnecting(); };
    raw->start();
}

// For the target this ends the attempt; for a jump host it opens a channel to the next endpoint,
// over which the next hop will speak.
void SshConnectionWorker::hopReady(size_t index)
{
    if (m_state != State::Connecting)
        return;
    if (index + 1 == size_t(m_endpoints.size())) {
        retire(m_deadline);
        m_state = State::Connected;
        // Goes out before the waiting operations run, so the client sees itself connected before
        // any of them reports.
        emit connected();
        m_keepAlive->start();
        // The list is taken out first. The state is already Connected, so an operation started
        // from an action runs directly and does not join the list being walked.
        for (auto& [action, refuse] : std::exchange(m_waiting, {}))
            action();
        return;
    }
    emit hopConnected(hopNumber(index));
    if (refuseUnavailable(index + 1))
        return;
    m_bridging = true;
    restartDeadline();
    const SshEndpoint& next = m_endpoints.at(qsizetype(index) + 1);
    auto channel = std::make_unique<SshIoChannel>(m_hops.at(index)->session());
    channel->openDirectTcpip(next.host.toUtf8(), next.port, "127.0.0.1", 0);
    auto bridge = std::make_unique<SshHopBridge>(std::move(channel), [this] { pump(); });
    SshHopBridge* raw = bridge.get();
    // The bridge carries bytes between this channel and a socket pair. The next hop gets the
    // descriptor returned here and uses it like a TCP socket; a negative one means the pair could
    // not be made. The handler belongs to the bridge's own channel, so raw lives as long as it
    // does.
    raw->channel().onOpened = [this, raw, index] {
        QString error;
        const int fd = raw->createSocketPair(&error);
        if (fd < 0)
            failAttempt({SshError::Kind::Other, error, hopNumber(index)});
        else
            startHop(index + 1, fd);
    };
    raw->channel().onFailed = [this, index, next](const QString& error) {
        failAttempt({SshError::Kind::Other,
                     QStringLiteral("Jump host %1 cannot reach %2:%3: %4")
                         .arg(hopNumber(index))
                         .arg(next.host)
                         .arg(next.port)
                         .arg(error),
                     hopNumber(index)});
    };
    m_bridges.push_back(std::move(bridge));
}

// Changing the state first lets only the first failure through: one attempt gives one failed. This
// is often called from a handler of a hop or bridge that tearDown would destroy, so the teardown
// is only asked for and pump does it. m_wasConnected stays false, so no closed follows.
void SshConnectionWorker::failAttempt(const SshError& error)
{
    if (m_state != State::Connecting)
        return;
    m_state = State::Closed;
    emit failed(error);
    m_tearDownReason = error.message;
    m_tearDownGraceful = true;
    m_needTearDown = true;
    schedulePump();
}

// The counterpart of failAttempt once the target is connected. m_wasConnected makes tearDown emit
// closed, and graceful is false because there is no peer left to take leave of.
void SshConnectionWorker::connectionLost(const QString& reason)
{
    if (m_state != State::Connected)
        return;
    m_state = State::Closed;
    m_wasConnected = true;
    m_tearDownReason = reason;
    m_tearDownGraceful = false;
    m_needTearDown = true;
    schedulePump();
}

// With m_needTearDown set, the pump at the end drives nothing and goes straight to tearDown. While
// Idle or already Closed there is nothing to end.
void SshConnectionWorker::close()
{
    if (m_state == State::Connecting) {
        failAttempt({SshError::Kind::Other, QStringLiteral("The connection attempt was cancelled"), 0});
    } else if (m_state == State::Connected) {
        m_state = State::Closed;
        m_wasConnected = true;
        m_tearDownReason = QStringLiteral("The connection was closed");
        m_tearDownGraceful = true;
        m_needTearDown = true;
    }
    pump();
}

// close() tears everything down before it returns, so the last signals are already emitted when
// the event loop is told to quit.
void SshConnectionWorker::shutdown()
{
    close();
    QThread::currentThread()->quit();
}

// Gives what is still open its last signal, then destroys it from the users down to the hops they
// run on.
void SshConnectionWorker::tearDown(const QString& reason, bool graceful)
{
    // Cleared first, so a pump started by a handler below does not tear down a second time.
    m_needTearDown = false;
    retire(m_keepAlive);
    retire(m_deadline);
    retire(m_channelWatch);
    for (auto& [action, refuse] : std::exchange(m_waiting, {}))
        refuse(reason);
    // SFTP sessions end first; their transfers finish on the way.
    for (auto& [id, sftp] : m_sftp) {
        retire(sftp.greetingTimer);
        if (!sftp.done)
            sftp.session->close(reason);
    }
    // Jobs that closing their session has not finished are reported here, so no transfer is left
    // without an end. They go before the sessions they hold a reference to.
    for (auto& [id, transfer] : m_transfers) {
        if (!transfer.job->finished())
            emit transferFinished(id, {sftp::ConnectionLost, reason});
    }
    m_transfers.clear();
    m_sftp.clear();
    // Entries marked done have already sent their last signal. Of the rest, an exec finishes with
    // the reason and status -1, an open channel closes, and one still opening fails.
    for (auto& [id, channel] : m_channels) {
        if (channel.done)
            continue;
        channel.done = true;
        if (channel.kind == ChannelKind::Exec)
            emit execFinished(id, {reason, {}, -1});
        else if (channel.io->state() == SshIoChannel::State::Open)
            emit channelClosed(id, channel.io->exitStatus());
        else
            emit channelFailed(id, reason);
    }
    m_channels.clear();
    // Tunnels first: their listeners close now, and the remote listeners
    // they own are no longer theirs to report when the forwards let go.
    m_tunnels->abandon(reason);
    if (m_agent)
        m_agent->abandon(reason);
    m_remoteForwards->abandon(reason);
    m_bridges.clear();
    // A lost connection skips this, as its peer no longer answers.
    if (graceful) {
        for (auto it = m_hops.rbegin(); it != m_hops.rend(); ++it)
            (*it)->disconnect();
    }
    // The notifiers go before the hops, whose sockets they watch.
    for (SocketWatch& watch : m_watches) {
        retire(watch.read);
        retire(watch.write);
    }
    m_watches.clear();
    while (!m_hops.empty())
        m_hops.pop_back();
    m_questions.clear();
    // Emitted last, after the ends of all channels, sessions and tunnels, and only if the target
    // had been connected; a failed attempt has already reported itself.
    if (std::exchange(m_wasConnected, false))
        emit closed(reason);
}

// While Idle or Connecting both functions are kept, in the order the operations were asked for,
// until hopReady runs the first or tearDown calls the second.
void SshConnectionWorker::whenReady(std::function<void()> action, std::function<void(const QString&)> refuse)
{
    if (m_state == State::Connected)
        action();
    else if (m_state == State::Closed)
        refuse(notConnected());
    else
        m_waiting.emplace_back(std::move(action), std::move(refuse));
}

// Takes the question off the list, so a second answer to it finds nothing. Null also when its hop
// no longer exists.
SshHop* SshConnectionWorker::takeQuestion(quint64 question)
{
    const auto it = m_questions.find(question);
    if (it == m_questions.end())
        return nullptr;
    const size_t index = it.value();
    m_questions.erase(it);
    return index < m_hops.size() ? m_hops.at(index).get() : nullptr;
}

void SshConnectionWorker::answerHostKey(quint64 question, bool accept)
{
    // The clock stopped when the question was raised and starts again after the answer. If the
    // answer ended the attempt, restartDeadline sees the state and does nothing. The pump is
    // needed because no socket event announces an answer.
    if (SshHop* hop = takeQuestion(question)) {
        hop->answerHostKey(accept);
        restartDeadline();
    }
    pump();
}

void SshConnectionWorker::answerPrompt(quint64 question, const QStringList& answers, SshPromptReply reply)
{
    if (SshHop* hop = takeQuestion(question)) {
        hop->answerPrompt(answers, reply);
        restartDeadline();
    }
    pump();
}

void SshConnectionWorker::addChannel(quint64 id, ChannelKind kind, std::unique_ptr<SshIoChannel> io)
{
    // The handlers below keep this pointer, so entries must not move when others are added, and
    // may be erased only outside the handlers: in removeFinished or tearDown.
    Channel* channel = &m_channels[id];
    channel->io = std::move(io);
    channel->kind = kind;
    // Counts from here and not from the request, so time spent waiting for the log-in does not use
    // up the channel's limit.
    channel->since.start();
    // Until the shell or command runs, every step has a limit: a host that
    // stops answering after the log-in fails the channel, not the wait.
    if (m_options.connectTimeoutSeconds > 0) {
        if (!m_channelWatch) {
            m_channelWatch = std::make_unique<QTimer>();
            // Four looks a second, so a channel can overrun its limit by about a quarter of a
            // second.
            m_channelWatch->setInterval(250);
            connect(m_channelWatch.get(), &QTimer::timeout, this, &SshConnectionWorker::checkOpeningChannels);
        }
        if (!m_channelWatch->isActive())
            m_channelWatch->start();
    }
    SshIoChannel* raw = channel->io.get();
    // An exec gathers its standard output here and hands it over once, with the exit status. It is
    // never paused, so long output is held in memory in full.
    if (kind == ChannelKind::Exec) {
        raw->onFailed = [this, id, channel](const QString& error) {
            channel->done = true;
            emit execFinished(id, {error, {}, -1});
        };
        raw->onData = [channel](const char* data, size_t size, bool isStderr) {
            if (!isStderr)
                channel->output.append(data, qsizetype(size));
        };
        raw->onClosed = [this, id, channel, raw] {
            // Only marked: this handler belongs to the channel that erasing the entry would
            // destroy.
            channel->done = true;
            emit execFinished(id, {QString(), std::exchange(channel->output, {}), raw->exitStatus()});
        };
        return;
    }
    raw->onOpened = [this, id] { emit channelOpened(id); };
    raw->onFailed = [this, id, channel](const QString& error) {
        channel->done = true;
        emit channelFailed(id, error);
    };
    raw->onData = [this, id, channel, raw](const char* data, size_t size, bool isStderr) {
        // One buffer holds one stream at a time, which keeps the two in order. If 3 bytes of
        // output wait and 5 bytes of errors arrive, the 3 are handed over first and the 5 start a
        // new buffer.
        if (!channel->pending.isEmpty() && channel->pendingStderr != isStderr)
            handOver(id);
        channel->pending.append(data, qsizetype(size));
        channel->pendingStderr = isStderr;
        // A full buffer leaves at once; a smaller one waits for the queued call. A hundred lines
        // of 80 bytes read in one go (8000 bytes) thus become one signal, not a hundred.
        if (channel->pending.size() >= kHandOverSize) {
            handOver(id);
        } else if (!channel->handOverQueued) {
            // After what this thread is handling now: more may join.
            channel->handOverQueued = true;
            QMetaObject::invokeMethod(this, [this, id] { handOver(id); }, Qt::QueuedConnection);
        }
        // Counted on arrival, so bytes still waiting in the buffer weigh towards the pause as
        // well.
        channel->unacknowledged += qint64(size);
        if (channel->unacknowledged > kPauseAt)
            raw->pause();
    };
    raw->onEof = [this, id] {
        // Flushed first, so that the end does not overtake output still in the buffer; onClosed
        // does the same.
        handOver(id);
        emit channelEof(id);
    };
    raw->onWritten = [this, id](qsizetype count) { emit channelWritten(id, qint64(count)); };
    raw->onClosed = [this, id, channel, raw] {
        handOver(id);
        channel->done = true;
        emit channelClosed(id, raw->exitStatus());
    };
}

// Fails the channels that have been opening for too long. They stay in the map, marked done, until
// the pump queued at the end removes them.
void SshConnectionWorker::checkOpeningChannels()
{
    const qint64 limitMs = qint64(m_options.connectTimeoutSeconds) * 1000;
    bool opening = false;
    for (auto& [id, channel] : m_channels) {
        const SshIoChannel::State state = channel.io->state();
        if (channel.done || state == SshIoChannel::State::Open || state == SshIoChannel::State::Closed)
            continue;
        if (channel.since.elapsed() < limitMs) {
            opening = true;
            continue;
        }
        const int seconds = m_options.connectTimeoutSeconds;
        QString message;
        switch (channel.kind) {
        case ChannelKind::Shell:
            message = QStringLiteral("The host did not start the shell within %1 s").arg(seconds);
            break;
        case ChannelKind::Exec:
        case ChannelKind::Command:
            message = QStringLiteral("The host did not start the command within %1 s").arg(seconds);
            break;
        case ChannelKind::Tcp:
            message = QStringLiteral("The host did not open the channel within %1 s").arg(seconds);
            break;
        }
        channel.io->close();
        // The handler set by addChannel reports in the way that fits the kind: execFinished for an
        // exec, channelFailed for the others.
        if (channel.io->onFailed)
            channel.io->onFailed(message);
        channel.done = true;
    }
    // Nothing is opening any more, so the timer rests until addChannel starts it again.
    if (!opening && m_channelWatch)
        m_channelWatch->stop();
    schedulePump();
}

// May find nothing to do: a buffer that filled up leaves before its queued call runs, and the
// channel may be gone by then. exchange empties the buffer as it is sent, so no byte goes out
// twice.
void SshConnectionWorker::handOver(quint64 id)
{
    const auto it = m_channels.find(id);
    if (it == m_channels.end())
        return;
    Channel& channel = it->second;
    channel.handOverQueued = false;
    if (channel.pending.isEmpty())
        return;
    emit channelData(id, std::exchange(channel.pending, QByteArray()), channel.pendingStderr);
}

void SshConnectionWorker::openShell(quint64 id, const QByteArray& term, int columns, int rows)
{
    whenReady(
        [this, id, term, columns, rows] {
            auto io = std::make_unique<SshIoChannel>(target()->session());
            io->openSession();
            // The agent and the terminal are asked for before the shell, because the server sets
            // up the shell's surroundings when it starts it.
            if (m_agent)
                io->requestAuthAgent();
            io->requestPty(term, columns, rows);
            io->requestShell();
            addChannel(id, ChannelKind::Shell, std::move(io));
            pump();
        },
        [this, id](const QString& reason) { emit channelFailed(id, reason); });
}

void SshConnectionWorker::openDirectTcpip(quint64 id, const QString& host, quint16 port, const QString& originHost,
                                          quint16 originPort)
{
    whenReady(
        [this, id, host, port, originHost, originPort] {
            auto io = std::make_unique<SshIoChannel>(target()->session());
            io->openDirectTcpip(host.toUtf8(), port, originHost.toUtf8(), originPort);
            addChannel(id, ChannelKind::Tcp, std::move(io));
            pump();
        },
        [this, id](const QString& reason) { emit channelFailed(id, reason); });
}

void SshConnectionWorker::exec(quint64 id, const QByteArray& command)
{
    whenReady([this, id, command] { startExec(id, command, ChannelKind::Exec); },
              [this, id](const QString& reason) { emit execFinished(id, {reason, {}, -1}); });
}

// The kind decides what addChannel does with the output: Exec collects it until the end, Command
// passes it on as it comes.
void SshConnectionWorker::startExec(quint64 id, const QByteArray& command, ChannelKind kind)
{
    auto io = std::make_unique<SshIoChannel>(target()->session());
    io->openSession();
    io->requestExec(command);
    addChannel(id, kind, std::move(io));
    pump();
}

void SshConnectionWorker::openCommand(quint64 id, const QByteArray& command)
{
    whenReady([this, id, command] { startExec(id, command, ChannelKind::Command); },
              [this, id](const QString& reason) { emit channelFailed(id, reason); });
}

// An id that is unknown or done is ignored, since the handle may write or close before it has
// heard that the channel ended. The pump sends the result without waiting for a socket event.
void SshConnectionWorker::onChannel(quint64 id, const std::function<void(SshIoChannel&)>& action)
{
    const auto it = m_channels.find(id);
    if (it == m_channels.end() || it->second.done)
        return;
    action(*it->second.io);
    pump();
}

void SshConnectionWorker::writeChannel(quint64 id, const QByteArray& data)
{
    onChannel(id, [&](SshIoChannel& channel) { channel.write(data); });
}

void SshConnectionWorker::endChannel(quint64 id)
{
    onChannel(id, [](SshIoChannel& channel) { channel.sendEof(); });
}

void SshConnectionWorker::closeChannel(quint64 id)
{
    onChannel(id, [](SshIoChannel& channel) { channel.close(); });
}

void SshConnectionWorker::resizeChannel(quint64 id, int columns, int rows)
{
    onChannel(id, [=](SshIoChannel& channel) { channel.resizePty(columns, rows); });
}

// Lowers the count of untaken bytes, never below zero. Below kResumeAt the channel may read again,
// and the pump fetches what libssh already holds, which no socket event would announce.
void SshConnectionWorker::acknowledge(quint64 id, qint64 bytes)
{
    const auto it = m_channels.find(id);
    if (it == m_channels.end())
        return;
    Channel& channel = it->second;
    channel.unacknowledged = std::max<qint64>(0, channel.unacknowledged - bytes);
    if (channel.unacknowledged < kResumeAt && !channel.done) {
        channel.io->resume();
        pump();
    }
}

void SshConnectionWorker::listenRemote(quint64 id, const QString& address, quint16 port)
{
    whenReady(
        [this, id, address, port] {
            m_remoteForwards->listen(id, address, port);
            pump();
        },
        [this, id](const QString& reason) { emit remoteFailed(id, reason); });
}

void SshConnectionWorker::cancelRemote(quint64 id)
{
    m_remoteForwards->cancel(id);
    pump();
}

void SshConnectionWorker::startTunnel(quint64 id, const SshTunnelRoute& route)
{
    whenReady(
        [this, id, route] {
            m_tunnels->start(id, route);
            pump();
        },
        [this, id](const QString& reason) { emit tunnelFailed(id, reason); });
}

void SshConnectionWorker::stopTunnel(quint64 id)
{
    m_tunnels->stop(id);
    pump();
}

void SshConnectionWorker::openSftp(quint64 id)
{
    whenReady(
        [this, id] {
            // The handlers keep this pointer, so as with channels the entry is only marked done
            // here and erased later.
            Sftp* sftp = &m_sftp[id];
            sftp->session = std::make_unique<SftpSession>(std::make_unique<SshIoChannel>(target()->session()));
            sftp->greetingTimer = std::make_unique<QTimer>();
            sftp->greetingTimer->setSingleShot(true);
            // The pump can remove the entry while its timer's signal is still being handled, which
            // is why removeFinished passes the timer to retire before erasing.
            connect(sftp->greetingTimer.get(), &QTimer::timeout, this, [this, sftp] {
                sftp->session->greetingTimedOut();
                pump();
            });
            sftp->session->onReady = [this, id, sftp] {
                if (sftp->greetingTimer)
                    sftp->greetingTimer->stop();
                emit sftpOpened(id);
            };
            sftp->session->onFailed = [this, id, sftp](const QString& error) {
                if (sftp->greetingTimer)
                    sftp->greetingTimer->stop();
                sftp->done = true;
                emit sftpFailed(id, error);
            };
            sftp->session->onClosed = [this, id, sftp](const QString& reason) {
                sftp->done = true;
                emit sftpClosed(id, reason);
            };
            // Started before the session, so that onReady or onFailed finds a running timer to
            // stop.
            sftp->greetingTimer->start(kSftpGreetingTimeoutMs);
            sftp->session->start();
            pump();
        },
        [this, id](const QString& reason) { emit sftpFailed(id, reason); });
}

void SshConnectionWorker::closeSftp(quint64 id)
{
    const auto it = m_sftp.find(id);
    if (it == m_sftp.end() || it->second.done)
        return;
    it->second.session->close(QStringLiteral("The SFTP session was closed"));
    pump();
}

// A session that is unknown or done still gets an answer, so the caller's request does not stay
// open. That includes a session whose openSftp is waiting for the log-in.
void SshConnectionWorker::sftpCall(quint64 sftp, quint64 call, const SftpCall& request)
{
    const auto it = m_sftp.find(sftp);
    if (it == m_sftp.end() || it->second.done) {
        SftpResult result;
        result.error = {sftp::NoConnection, QStringLiteral("The SFTP session is not open")};
        emit sftpResult(sftp, call, result);
        return;
    }
    it->second.session->run(request, [this, sftp, call](const SftpResult& result) { emit sftpResult(sftp, call, result); });
    pump();
}

// The job works on a reference to the session. The session id kept in the entry stops
// removeFinished from destroying that session while the job exists.
void SshConnectionWorker::startTransfer(quint64 sftp, quint64 transfer, const SftpTransferPlan& plan)
{
    const auto it = m_sftp.find(sftp);
    if (it == m_sftp.end() || it->second.done) {
        emit transferFinished(transfer, {sftp::NoConnection, QStringLiteral("The SFTP session is not open")});
        return;
    }
    SftpSession& session = *it->second.session;
    Transfer& entry = m_transfers[transfer];
    entry.sftp = sftp;
    if (plan.direction == SftpTransferPlan::Direction::Download)
        entry.job = std::make_unique<SftpDownloadJob>(session, plan);
    else
        entry.job = std::make_unique<SftpUploadJob>(session, plan);
    entry.job->onProgress = [this, transfer](qint64 done, qint64 total) { emit transferProgress(transfer, done, total); };
    entry.job->onFinished = [this, transfer](const SftpError& error) { emit transferFinished(transfer, error); };
    entry.job->start();
    pump();
}

// Only tells the job; the entry stays until the job says it has finished.
void SshConnectionWorker::cancelTransfer(quint64 transfer)
{
    const auto it = m_transfers.find(transfer);
    if (it == m_transfers.end())
        return;
    it->second.job->cancel();
    pump();
}

// Hops still connecting are left to the deadline and their own onFailed, and failed ones have
// reported already. The walk goes outwards from this side and stops at the first dead hop: if jump
// hosts 1 and 2 are both dead, jump host 1 is named.
void SshConnectionWorker::checkHops()
{
    for (const auto& hop : m_hops) {
        const SshHop::State state = hop->state();
        if (state == SshHop::State::Created || state == SshHop::State::Connecting || state == SshHop::State::Failed
            || !hop->isDead())
            continue;
        const QString reason = hop->hop() > 0
                                   ? QStringLiteral("Jump host %1: %2").arg(hop->hop()).arg(hop->errorText())
                                   : hop->errorText();
        if (m_state == State::Connecting)
            failAttempt({SshError::Kind::Socket, reason, hop->hop()});
        else
            connectionLost(reason);
        return;
    }
}

// Transfers go first, so a closed session whose last transfer has just finished can be erased in
// the same pass.
void SshConnectionWorker::removeFinished()
{
    for (auto it = m_transfers.begin(); it != m_transfers.end();)
        it = it->second.job->finished() ? m_transfers.erase(it) : std::next(it);
    for (auto it = m_sftp.begin(); it != m_sftp.end();) {
        const quint64 id = it->first;
        const bool inUse = std::any_of(m_transfers.begin(), m_transfers.end(),
                                       [id](const auto& entry) { return entry.second.sftp == id; });
        if (it->second.done && !inUse) {
            retire(it->second.greetingTimer);
            it = m_sftp.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_channels.begin(); it != m_channels.end();)
        it = it->second.done ? m_channels.erase(it) : std::next(it);
    m_remoteForwards->removeFinished();
    m_tunnels->removeFinished();
    if (m_agent)
        m_agent->removeFinished();
}

// Keeps one pair of notifiers per hop. A notifier is bound to its descriptor, so a hop whose
// socket appears, changes or fails gets new ones or none.
void SshConnectionWorker::updateWatches()
{
    m_watches.resize(m_hops.size());
    for (size_t i = 0; i < m_hops.size(); ++i) {
        SocketWatch& watch = m_watches[i];
        const int fd = m_hops[i]->state() == SshHop::State::Failed ? -1 : m_hops[i]->socket();
        if (fd != watch.fd) {
            retire(watch.read);
            retire(watch.write);
            watch.fd = fd;
            if (fd >= 0) {
                watch.read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
                watch.write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
                connect(watch.read.get(), &QSocketNotifier::activated, this, &SshConnectionWorker::pump);
                connect(watch.write.get(), &QSocketNotifier::activated, this, &SshConnectionWorker::pump);
            }
        }
        // A socket can nearly always be written to, so this notifier would fire without pause if
        // it stayed enabled while the hop has nothing to send.
        if (watch.write)
            watch.write->setEnabled(m_hops[i]->wantsWrite());
    }
}

void SshConnectionWorker::sendKeepAlives()
{
    for (const auto& hop : m_hops)
        hop->sendKeepAlive();
    pump();
}

// Several requests before the next turn of the event loop give one pump. The flag is cleared
// before that pump runs, so a request made during it queues another.
void SshConnectionWorker::schedulePump()
{
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            pump();
        },
        Qt::QueuedConnection);
}

// The one place where the connection moves on; whatever changes something calls it or queues it.
void SshConnectionWorker::pump()
{
    // Called from a handler inside the walks below. Running now could erase entries those walks
    // stand on, so the outer pump is asked for another round instead.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    bool moved = false;
    for (int round = 0; round < kPumpRounds && !m_needTearDown; ++round) {
        m_pumpAgain = false;
        moved = false;
        // Walked by index, as the bridges are below: an index stays valid if a handler adds to the
        // container, where an iterator might not.
        for (size_t i = 0; i < m_hops.size() && !m_needTearDown; ++i)
            moved |= m_hops[i]->drive();
        // Before the log-in there is no target session to drive these on.
        if (m_state == State::Connected) {
            moved |= m_remoteForwards->drive(target()->session());
            moved |= m_tunnels->drive(target()->session());
            if (m_agent)
                moved |= m_agent->drive();
        }
        for (auto& [id, channel] : m_channels) {
            if (!channel.done)
                moved |= channel.io->drive();
        }
        for (size_t i = 0; i < m_bridges.size(); ++i)
            moved |= m_bridges[i]->drive();
        for (auto& [id, sftp] : m_sftp) {
            if (!sftp.done)
                moved |= sftp.session->drive();
        }
        // Runs after the driving, so what a hop received before it died has been offered to its
        // channels first.
        checkHops();
        if (!moved && !m_pumpAgain)
            break;
    }
    // Still moving after the last round: libssh may hold packets it already
    // read, which no socket event will announce again. Go on after the
    // events queued meanwhile instead of waiting for one.
    if (m_pumpAgain || moved) {
        schedulePump();
    } else if (!m_recheckQueued) {
        // libssh may have taken a channel's awaited packets off the socket
        // while driving another channel, after this one's turn; nothing
        // would announce them. Look again shortly while a channel waits.
        const bool waiting = std::any_of(m_channels.begin(), m_channels.end(), [](const auto& entry) {
            return !entry.second.done && entry.second.io->awaitingLibssh();
        });
        if (waiting) {
            m_recheckQueued = true;
            QTimer::singleShot(kRecheckMs, this, [this] {
                m_recheckQueued = false;
                pump();
            });
        }
    }
    m_pumping = false;
    // Teardown and removal wait until here, when none of the walks above is still using what they
    // destroy.
    if (m_needTearDown)
        tearDown(m_tearDownReason, m_tearDownGraceful);
    removeFinished();
    // Comes last, since hops may have been added, have failed or have been destroyed in this pump.
    updateWatches();
}

} // namespace orvane::platform
