/*
 * Turns calls made on the interface thread into work for a connection worker on a thread of its
 * own, and the worker's signals back into events on the handles given out. An open method takes an
 * id, enters the new handle in a table under it and only then has the worker told, so an answer
 * finds its handle. The worker never touches these tables. wireWorker is the way back: its
 * handlers look the id up and drop the event when the handle is gone. Ending a client means
 * queueing shutdown and waiting a bounded time for the thread.
 */
#include "platform/ssh/ssh_client.h"

#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_transfer.h"
#include "platform/ssh/ssh_channel.h"
#include "platform/ssh/ssh_command_channel.h"
#include "platform/ssh/ssh_connection_worker.h"
#include "platform/ssh/ssh_host_key_question.h"
#include "platform/ssh/ssh_prompt_request.h"
#include "platform/ssh/ssh_remote_forward.h"
#include "platform/ssh/ssh_shell.h"
#include "platform/ssh/ssh_tcp_channel.h"
#include "platform/ssh/ssh_tunnel.h"
#include "platform/ssh/ssh_tunnel_route.h"

#include <QHostInfo>
#include <QMetaMethod>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <cstdlib>

#include <libssh/libssh.h>
#include <openssl/crypto.h>

namespace orvane::platform {

namespace {

// The clients alive in the process. When the process exits without
// destroying them (exit() after the desktop connection broke, or clients
// held by objects that are destroyed only after the exit handlers), their
// I/O threads would go on using OpenSSL after its own exit handler tore it
// down; `endLiveClients` ends them first.
// Never destroyed: clients held by objects that outlive the exit handlers
// still take themselves off the set.
QMutex& liveMutex()
{
    static auto* mutex = new QMutex;
    return *mutex;
}

QSet<SshClient*>& liveClients()
{
    static auto* clients = new QSet<SshClient*>;
    return *clients;
}

// Holds the mutex throughout, so a client being destroyed on another thread waits in its
// destructor instead of vanishing under the loop. endBeforeExit must therefore neither take this
// mutex (a QMutex is not recursive) nor change the set. Clients are ended one after another: three
// that do not answer can delay the exit by 3 x 5 = 15 seconds.
void endLiveClients()
{
    QMutexLocker lock(&liveMutex());
    for (SshClient* client : std::as_const(liveClients()))
        client->endBeforeExit();
}

// OpenSSL keeps per-thread state from its first initialisation: done on an
// I/O thread, that state would be lost (and reported as a leak) when the
// thread ends. Initialised once on the thread that makes clients, it lives
// as long as that thread. Exit handlers run in the reverse order of their
// registration, so `endLiveClients`, registered after OpenSSL's and
// libssh's, runs before them.
void initialiseCryptoOnce()
{
    // The static runs the lambda once per process, however many clients are made; a second thread
    // arriving meanwhile waits until it has finished.
    static const bool done = [] {
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
        ssh_init();
        std::atexit(endLiveClients);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

SshClient::SshClient(QObject* parent) : QObject(parent)
{
    initialiseCryptoOnce();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("ssh-io"));
    // Made without a parent, since Qt does not move an object that has one to another thread.
    m_worker = new SshConnectionWorker;
    m_worker->moveToThread(m_thread);
    // Deleted on its own thread once the loop has ended.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Wired before the thread starts, so no signal is missed. The worker lives on another thread,
    // so its signals are queued and handled on this object's thread.
    wireWorker();
    m_thread->start();
    QMutexLocker lock(&liveMutex());
    // Entered last, once the worker and thread that endBeforeExit uses exist.
    liveClients().insert(this);
}

// Leaves the live set first, so the exit handler no longer reaches this client, then sends the
// shutdown and waits up to 10 seconds for the thread.
SshClient::~SshClient()
{
    {
        QMutexLocker lock(&liveMutex());
        liveClients().remove(this);
    }
    // Already null when endBeforeExit sent the shutdown earlier; the wait below then covers only
    // what is left of the thread.
    if (SshConnectionWorker* worker = std::exchange(m_worker, nullptr))
        QMetaObject::invokeMethod(worker, [worker] { worker->shutdown(); }, Qt::QueuedConnection);
    // Bounded too: a last write to a peer that stopped reading can hold the
    // thread until TCP gives up. A thread still running then is left to end
    // on its own (its worker goes with it) rather than hang the caller.
    if (!m_thread->wait(QDeadlineTimer(kThreadEndMs))) {
        qWarning("An SSH connection's thread did not end within %d ms; it is left to end on its own", kThreadEndMs);
        // Detached so that it outlives this object: destroying a QThread that still runs, as the
        // child it was, would abort the program.
        m_thread->setParent(nullptr);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

// A second call finds m_worker empty and returns. Emptying it also turns later post() calls into
// no-ops, which matters because the worker is deleted when its thread finishes and the pointer
// must not be used after that.
void SshClient::endBeforeExit()
{
    if (!m_worker)
        return;
    SshConnectionWorker* worker = std::exchange(m_worker, nullptr);
    QMetaObject::invokeMethod(worker, [worker] { worker->shutdown(); }, Qt::QueuedConnection);
    // Bounded: an exit must not hang on a connection that does not answer.
    m_thread->wait(QDeadlineTimer(kExitWaitMs));
}

// Calls run in the order they were posted, after this function has returned. Callers must capture
// their arguments by value, since references to them would be dead by then.
void SshClient::post(std::function<void(SshConnectionWorker*)> call)
{
    if (!m_worker)
        return;
    SshConnectionWorker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, call = std::move(call)] { call(worker); }, Qt::QueuedConnection);
}

// Handlers of passing events look the handle up with value(); the last event of a channel,
// forward, tunnel or transfer uses take(), so nothing later reaches it under that id. The tables
// hold QPointers: a destroyed handle reads as null, just as an unknown id does.
void SshClient::wireWorker()
{
    using W = SshConnectionWorker;
    connect(m_worker, &W::hopConnecting, this, &SshClient::hopConnecting);
    connect(m_worker, &W::hopConnected, this, &SshClient::hopConnected);
    connect(m_worker, &W::targetConnecting, this, &SshClient::targetConnecting);
    connect(m_worker, &W::connected, this, [this] {
        // Set before the signal, so a slot that asks state() already sees the new one.
        m_state = State::Connected;
        emit connected();
    });
    connect(m_worker, &W::failed, this, [this](const SshError& error) {
        m_state = State::Closed;
        m_error = error;
        emit failed(error);
    });
    connect(m_worker, &W::closed, this, [this](const QString& reason) {
        m_state = State::Closed;
        m_closeReason = reason;
        emit closed(reason);
    });
    connect(m_worker, &W::hostKeyQuestion, this, [this](quint64 id, const SshHostKeyInfo& info) {
        auto* question = new SshHostKeyQuestion(this, id, info);
        // Without a listener nobody could answer, and the worker stops its deadline while a
        // question is open, so the attempt would wait without end. Refusing at once settles it.
        if (!isSignalConnected(QMetaMethod::fromSignal(&SshClient::hostKeyQuestion)))
            question->reject();
        else
            emit hostKeyQuestion(question);
    });
    connect(m_worker, &W::promptRequested, this, [this](quint64 id, const SshPromptInfo& info) {
        auto* request = new SshPromptRequest(this, id, info);
        // Declined for the same reason as a host key question nobody hears.
        if (!isSignalConnected(QMetaMethod::fromSignal(&SshClient::promptRequested)))
            request->decline();
        else
            emit promptRequested(request);
    });

    connect(m_worker, &W::channelOpened, this, [this](quint64 id) {
        if (SshChannel* channel = m_channels.value(id))
            channel->handleOpened();
    });
    connect(m_worker, &W::channelFailed, this, [this](quint64 id, const QString& error) {
        if (SshChannel* channel = m_channels.take(id))
            channel->handleFailed(error);
    });
    // The sizes acknowledged here add up to what the worker counted as the bytes arrived. Without
    // them a channel would stop reading for good once more than 1 MiB had come in.
    connect(m_worker, &W::channelData, this, [this](quint64 id, const QByteArray& data, bool isStderr) {
        // Taken: the worker may read on (acknowledged even when nobody listens).
        post([id, size = qint64(data.size())](W* worker) { worker->acknowledge(id, size); });
        if (SshChannel* channel = m_channels.value(id))
            channel->handleData(data, isStderr);
    });
    connect(m_worker, &W::channelEof, this, [this](quint64 id) {
        if (SshChannel* channel = m_channels.value(id))
            channel->handleEof();
    });
    connect(m_worker, &W::channelWritten, this, [this](quint64 id, qint64 count) {
        if (SshChannel* channel = m_channels.value(id))
            channel->handleWritten(count);
    });
    connect(m_worker, &W::channelClosed, this, [this](quint64 id, int exitStatus) {
        if (SshChannel* channel = m_channels.take(id))
            channel->handleClosed(exitStatus);
    });
    connect(m_worker, &W::execFinished, this, &SshClient::routeExec);

    connect(m_worker, &W::remoteListening, this, [this](quint64 id, quint16 port) {
        if (SshRemoteForward* forward = m_forwards.value(id)) {
            forward->m_state = SshRemoteForward::State::Listening;
            forward->m_boundPort = port;
            emit forward->listening(port);
        }
    });
    connect(m_worker, &W::remoteFailed, this, [this](quint64 id, const QString& error) {
        if (SshRemoteForward* forward = m_forwards.take(id)) {
            forward->m_state = SshRemoteForward::State::Closed;
            forward->m_error = error;
            emit forward->failed(error);
        }
    });
    connect(m_worker, &W::remoteClosed, this, [this](quint64 id) {
        if (SshRemoteForward* forward = m_forwards.take(id)) {
            forward->m_state = SshRemoteForward::State::Closed;
            emit forward->closed();
        }
    });
    connect(m_worker, &W::remoteIncoming, this, &SshClient::routeIncoming);

    connect(m_worker, &W::tunnelListening, this, [this](quint64 id, quint16 port) {
        if (SshTunnel* tunnel = m_tunnels.value(id)) {
            tunnel->m_state = SshTunnel::State::Listening;
            tunnel->m_boundPort = port;
            emit tunnel->listening(port);
        }
    });
    connect(m_worker, &W::tunnelFailed, this, [this](quint64 id, const QString& error) {
        if (SshTunnel* tunnel = m_tunnels.take(id)) {
            tunnel->m_state = SshTunnel::State::Failed;
            tunnel->m_error = error;
            emit tunnel->failed(error);
        }
    });
    connect(m_worker, &W::tunnelConnectionFailed, this, [this](quint64 id, const QString& error) {
        if (SshTunnel* tunnel = m_tunnels.value(id))
            emit tunnel->connectionFailed(error);
    });
    connect(m_worker, &W::tunnelStats, this, [this](quint64 id, int open, qint64 toTarget, qint64 fromTarget) {
        if (SshTunnel* tunnel = m_tunnels.value(id)) {
            tunnel->m_open = open;
            tunnel->m_toTarget = toTarget;
            tunnel->m_fromTarget = fromTarget;
            emit tunnel->statsChanged();
        }
    });
    connect(m_worker, &W::tunnelClosed, this, [this](quint64 id, const QString& reason) {
        if (SshTunnel* tunnel = m_tunnels.take(id)) {
            tunnel->m_state = SshTunnel::State::Closed;
            tunnel->m_error = reason;
            // No connections are left; the byte totals keep their last values.
            tunnel->m_open = 0;
            emit tunnel->closed(reason);
        }
    });

    connect(m_worker, &W::sftpOpened, this, [this](quint64 id) {
        if (SftpClient* sftp = m_sftp.value(id))
            sftp->handleReady();
    });
    // The entry stays after a failure or a close, unlike a channel's: the worker still answers
    // calls made on an ended session, and those results have to find the handle. forgetSftp
    // removes it.
    connect(m_worker, &W::sftpFailed, this, [this](quint64 id, const QString& error) {
        if (SftpClient* sftp = m_sftp.value(id))
            sftp->handleFailed(error);
    });
    connect(m_worker, &W::sftpClosed, this, [this](quint64 id, const QString& reason) {
        if (SftpClient* sftp = m_sftp.value(id))
            sftp->handleClosed(reason);
    });
    connect(m_worker, &W::sftpResult, this, [this](quint64 id, quint64 call, const SftpResult& result) {
        if (SftpClient* sftp = m_sftp.value(id))
            sftp->handleResult(call, result);
    });
    connect(m_worker, &W::transferProgress, this, [this](quint64 id, qint64 transferred, qint64 total) {
        if (SftpTransfer* transfer = m_transfers.value(id))
            transfer->handleProgress(transferred, total);
    });
    connect(m_worker, &W::transferFinished, this, [this](quint64 id, const SftpError& error) {
        if (SftpTransfer* transfer = m_transfers.take(id))
            transfer->handleFinished(error);
    });
}

// Leaves Idle here rather than when the worker reports, so a second call is ignored even straight
// after the first. Nothing sets Idle again, hence one attempt per client.
void SshClient::connectToHost(const SshConnectOptions& options)
{
    if (m_state != State::Idle)
        return;
    m_state = State::Connecting;
    post([options](SshConnectionWorker* worker) { worker->start(options); });
}

// m_state does not change here but when the worker's signal arrives: failed for an attempt cut
// short, closed for an established connection. On a client that never started connecting it has no
// effect.
void SshClient::close()
{
    post([](SshConnectionWorker* worker) { worker->close(); });
}

// The shell is returned before the host has heard of it; channelOpened or channelFailed later
// tells it how that went.
SshShell* SshClient::openShell(const QByteArray& term, int columns, int rows)
{
    const quint64 id = nextId();
    auto* shell = new SshShell(this, id, this);
    m_channels.insert(id, shell);
    post([id, term, columns, rows](SshConnectionWorker* worker) { worker->openShell(id, term, columns, rows); });
    return shell;
}

// Shares m_channels and the channel signals with shells and direct TCP channels; taking ids from
// one counter keeps them apart.
SshCommandChannel* SshClient::openCommand(const QByteArray& command)
{
    const quint64 id = nextId();
    auto* channel = new SshCommandChannel(this, id, this);
    m_channels.insert(id, channel);
    post([id, command](SshConnectionWorker* worker) { worker->openCommand(id, command); });
    return channel;
}

SshTcpChannel* SshClient::openDirectTcpip(const QString& host, quint16 port, const QString& originHost,
                                          quint16 originPort)
{
    const quint64 id = nextId();
    auto* channel = new SshTcpChannel(this, id, SshChannel::State::Opening, this);
    m_channels.insert(id, channel);
    post([id, host, port, originHost, originPort](SshConnectionWorker* worker) {
        worker->openDirectTcpip(id, host, port, originHost, originPort);
    });
    return channel;
}

// The id names the listener only. Each connection it accepts gets an id of its own and comes in
// through routeIncoming.
SshRemoteForward* SshClient::listenRemote(const QString& address, quint16 port)
{
    const quint64 id = nextId();
    auto* forward = new SshRemoteForward(this, id, this);
    m_forwards.insert(id, forward);
    post([id, address, port](SshConnectionWorker* worker) { worker->listenRemote(id, address, port); });
    return forward;
}

// Only the name on this side is looked up. For a local route that is bindAddress, and targetHost
// is passed on as it stands; for a remote route it is the other way round.
SshTunnel* SshClient::openTunnel(const SshTunnelRoute& route)
{
    const quint64 id = nextId();
    auto* tunnel = new SshTunnel(this, id, route, this);
    m_tunnels.insert(id, tunnel);
    // The I/O thread takes numeric addresses only: the name on this side (the
    // listening address of a local tunnel, the target of a remote one) is
    // looked up first, on Qt's lookup thread.
    const QString localName = route.kind == SshTunnelRoute::Kind::Local ? route.bindAddress : route.targetHost;
    // A null result marks a name that needs a lookup; anything else goes to the worker at once.
    if (!tunnelAddress(localName).isNull()) {
        post([id, route](SshConnectionWorker* worker) { worker->startTunnel(id, route); });
        return tunnel;
    }
    // With the tunnel as context, Qt drops the answer if the tunnel is destroyed first.
    QHostInfo::lookupHost(localName, tunnel, [this, id, tunnel, localName](const QHostInfo& info) {
        // The tunnel may have been forgotten or have left Starting while the lookup ran; starting
        // it now would run a tunnel nobody expects.
        if (!m_tunnels.contains(id) || tunnel->m_state != SshTunnel::State::Starting)
            return;
        // The worker has not been told of this id, so no tunnelClosed would ever come from it; the
        // end is reported from here, as is a failed lookup below.
        if (tunnel->m_stopWanted) {
            m_tunnels.remove(id);
            tunnel->m_state = SshTunnel::State::Closed;
            tunnel->m_error = QStringLiteral("Stopped");
            emit tunnel->closed(tunnel->m_error);
            return;
        }
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            m_tunnels.remove(id);
            tunnel->m_state = SshTunnel::State::Failed;
            tunnel->m_error = QStringLiteral("Cannot find %1: %2").arg(localName, info.errorString());
            emit tunnel->failed(tunnel->m_error);
            return;
        }
        SshTunnelRoute resolved = tunnel->route();
        QString& name = resolved.kind == SshTunnelRoute::Kind::Local ? resolved.bindAddress : resolved.targetHost;
        name = info.addresses().constFirst().toString();
        post([id, resolved](SshConnectionWorker* worker) { worker->startTunnel(id, resolved); });
    });
    return tunnel;
}

SftpClient* SshClient::openSftp()
{
    const quint64 id = nextId();
    auto* sftp = new SftpClient(this, id, this);
    m_sftp.insert(id, sftp);
    post([id](SshConnectionWorker* worker) { worker->openSftp(id); });
    return sftp;
}

void SshClient::exec(const QByteArray& command, QObject* context, ExecCallback done)
{
    const quint64 id = nextId();
    // The middle field remembers whether a context was given. The QPointer turns null once the
    // context is destroyed, and would then look the same as a call made without one.
    m_execs.insert(id, {context, context != nullptr, std::move(done)});
    post([id, command](SshConnectionWorker* worker) { worker->exec(id, command); });
}

// take() lets the callback run at most once, and returns an empty entry for an unknown id, which
// has no done to call. A call without a context runs; one with a context runs only while that
// object lives.
void SshClient::routeExec(quint64 id, const SshExecResult& result)
{
    const PendingExec pending = m_execs.take(id);
    if (!pending.done || (pending.bound && !pending.context))
        return;
    pending.done(result);
}

// The channel starts out Open because the connection already exists, so no channelOpened follows.
// It is entered in m_channels before incoming is emitted, so that its data and its close are
// routed from the start.
void SshClient::routeIncoming(quint64 forwardId, quint64 id, const QString& originHost, quint16 originPort)
{
    SshRemoteForward* forward = m_forwards.value(forwardId);
    // Owned by its forward, or by the client when the forward has gone in the meantime. In that
    // case nobody can take the connection, and it is closed below.
    auto* channel = new SshTcpChannel(this, id, SshChannel::State::Open, forward ? static_cast<QObject*>(forward) : this);
    channel->m_originHost = originHost;
    channel->m_originPort = originPort;
    m_channels.insert(id, channel);
    if (forward)
        emit forward->incoming(channel);
    else
        channel->close();
}

} // namespace orvane::platform
