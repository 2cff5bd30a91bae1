/*
 * Turns every SFTP operation into an SftpCall, numbers it, posts it to the connection's worker and
 * hands the reply to the callback stored under that number. The named operations fill in a request
 * and pick the result fields their callback wants; call() and handleResult() do the shared work
 * and meet in m_pending. Whole-file transfers bypass m_pending: they are registered with the SSH
 * client and reported through an SftpTransfer. Once the state is Closed, new calls and transfers
 * fail with NoConnection.
 */
#include "platform/sftp/sftp_client.h"

#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_transfer.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

namespace {

SftpCall pathCall(SftpCall::Op op, const QByteArray& path)
{
    SftpCall request;
    request.op = op;
    request.path = path;
    return request;
}

SftpCall handleCall(SftpCall::Op op, const QByteArray& handle)
{
    SftpCall request;
    request.op = op;
    request.handle = handle;
    return request;
}

} // namespace

SftpClient::SftpClient(SshClient* client, quint64 id, QObject* parent) : QObject(parent), m_client(client), m_id(id) {}

SftpClient::~SftpClient()
{
    // The SSH client may be destroyed first; the QPointer is null then and there is nobody to
    // tell. The posted lambda takes the id by value because this object may be gone when the
    // worker runs it.
    if (m_client) {
        SshClientAccess::forgetSftp(m_client, m_id);
        if (m_state != State::Closed)
            SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->closeSftp(id); });
    }
}

void SftpClient::call(SftpCall request, QObject* context, std::function<void(const SftpResult&)> done)
{
    // Only Closed is refused: a call made while Opening is posted like any other.
    if (!m_client || m_state == State::Closed) {
        SftpResult result;
        // The reason kept by handleFailed or handleClosed becomes the message. Without a context
        // the queued callback is bound to this client, and is dropped if the client is destroyed
        // first.
        result.error = {sftp::NoConnection, m_error.isEmpty() ? QStringLiteral("The SFTP session is not open") : m_error};
        // Asynchronous like every other outcome, so callers see one order of events.
        QMetaObject::invokeMethod(
            context ? context : this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
        return;
    }
    const quint64 callId = SshClientAccess::nextId(m_client);
    // Stored before the request is posted, so a reply cannot arrive ahead of its entry. The flag
    // records that a context was given: a null QPointer alone could mean either none or one
    // destroyed since.
    m_pending.insert(callId, {context, context != nullptr, std::move(done)});
    SshClientAccess::post(m_client, [id = m_id, callId, request = std::move(request)](SshConnectionWorker* worker) {
        worker->sftpCall(id, callId, request);
    });
}

void SftpClient::handleResult(quint64 callId, const SftpResult& result)
{
    // The entry is removed before the callback runs, so that callback may start further calls. A
    // repeated or unknown id yields an empty Pending, which is ignored like one whose context has
    // died.
    const Pending pending = m_pending.take(callId);
    if (!pending.done || (pending.bound && !pending.context))
        return;
    pending.done(result);
}

void SftpClient::handleReady()
{
    m_state = State::Ready;
    emit ready();
}

void SftpClient::handleFailed(const QString& error)
{
    // State and message are set before the signal, so a call made from a slot is already refused
    // with this error. Entries in m_pending stay until handleResult takes them.
    m_state = State::Closed;
    m_error = error;
    emit failed(error);
}

void SftpClient::handleClosed(const QString& reason)
{
    m_state = State::Closed;
    m_error = reason;
    emit closed(reason);
}

// The callback must not be empty, since the wrapper invokes it unchecked; the same holds for the
// operations below.
void SftpClient::list(const QByteArray& path, QObject* context, EntriesDone done)
{
    call(pathCall(SftpCall::Op::List, path), context,
         [done = std::move(done)](const SftpResult& r) { done(r.error, r.entries); });
}

void SftpClient::stat(const QByteArray& path, QObject* context, AttributesDone done)
{
    call(pathCall(SftpCall::Op::Stat, path), context,
         [done = std::move(done)](const SftpResult& r) { done(r.error, r.attributes); });
}

void SftpClient::lstat(const QByteArray& path, QObject* context, AttributesDone done)
{
    call(pathCall(SftpCall::Op::Lstat, path), context,
         [done = std::move(done)](const SftpResult& r) { done(r.error, r.attributes); });
}

void SftpClient::realpath(const QByteArray& path, QObject* context, BytesDone done)
{
    call(pathCall(SftpCall::Op::Realpath, path), context,
         [done = std::move(done)](const SftpResult& r) { done(r.error, r.data); });
}

void SftpClient::mkdir(const QByteArray& path, QObject* context, Done done, quint32 permissions)
{
    SftpCall request = pathCall(SftpCall::Op::Mkdir, path);
    request.attributes = SftpAttributes::withPermissions(permissions);
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::rmdir(const QByteArray& path, QObject* context, Done done)
{
    call(pathCall(SftpCall::Op::Rmdir, path), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::remove(const QByteArray& path, QObject* context, Done done)
{
    call(pathCall(SftpCall::Op::Remove, path), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::rename(const QByteArray& from, const QByteArray& to, QObject* context, Done done)
{
    SftpCall request = pathCall(SftpCall::Op::Rename, from);
    request.target = to;
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::posixRename(const QByteArray& from, const QByteArray& to, QObject* context, Done done)
{
    SftpCall request = pathCall(SftpCall::Op::PosixRename, from);
    request.target = to;
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::setAttributes(const QByteArray& path, const SftpAttributes& attributes, QObject* context, Done done)
{
    SftpCall request = pathCall(SftpCall::Op::Setstat, path);
    request.attributes = attributes;
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::open(const QByteArray& path, quint32 flags, QObject* context, BytesDone done, quint32 permissions)
{
    SftpCall request = pathCall(SftpCall::Op::Open, path);
    request.flags = flags;
    // Without OpenCreate the permissions are ignored and the request's attributes keep flags 0, so
    // a plain read open carries none of the default 0644.
    if (flags & sftp::OpenCreate)
        request.attributes = SftpAttributes::withPermissions(permissions);
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error, r.handle); });
}

void SftpClient::read(const QByteArray& handle, quint64 offset, quint32 length, QObject* context, BytesDone done)
{
    SftpCall request = handleCall(SftpCall::Op::Read, handle);
    request.offset = offset;
    request.length = length;
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error, r.data); });
}

void SftpClient::write(const QByteArray& handle, quint64 offset, const QByteArray& data, QObject* context, Done done)
{
    SftpCall request = handleCall(SftpCall::Op::Write, handle);
    request.offset = offset;
    // QByteArray shares its bytes, so nothing is copied and the caller may change its own array
    // afterwards; one made with fromRawData still points at the caller's buffer, which must
    // outlive the request.
    request.data = data;
    call(std::move(request), context, [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

void SftpClient::fstat(const QByteArray& handle, QObject* context, AttributesDone done)
{
    call(handleCall(SftpCall::Op::Fstat, handle), context,
         [done = std::move(done)](const SftpResult& r) { done(r.error, r.attributes); });
}

void SftpClient::closeFile(const QByteArray& handle, QObject* context, Done done)
{
    call(handleCall(SftpCall::Op::Close, handle), context,
         [done = std::move(done)](const SftpResult& r) { done(r.error); });
}

// With offset 0 the job truncates the local file; with 4096 it keeps the first 4096 bytes and asks
// the server for the rest from there.
SftpTransfer* SftpClient::download(const QByteArray& remotePath, const QString& localPath, qint64 offset)
{
    SftpTransferPlan plan;
    plan.direction = SftpTransferPlan::Direction::Download;
    plan.remotePath = remotePath;
    plan.localPath = localPath;
    plan.offset = offset;
    return transfer(plan);
}

SftpTransfer* SftpClient::upload(const QString& localPath, const QByteArray& remotePath, qint64 offset, bool truncate)
{
    SftpTransferPlan plan;
    plan.direction = SftpTransferPlan::Direction::Upload;
    plan.remotePath = remotePath;
    plan.localPath = localPath;
    plan.offset = offset;
    plan.truncate = truncate;
    return transfer(plan);
}

SftpTransfer* SftpClient::transfer(const SftpTransferPlan& plan)
{
    const quint64 id = m_client ? SshClientAccess::nextId(m_client) : 0;
    auto* transfer = new SftpTransfer(m_client, id, plan, this);
    if (!m_client || m_state == State::Closed) {
        const SftpError error{sftp::NoConnection, QStringLiteral("The SFTP session is not open")};
        // Queued, so the caller has the pointer and can connect to it before the failure is
        // reported; with the transfer as context, nothing runs if it is deleted first.
        QMetaObject::invokeMethod(transfer, [transfer, error] { transfer->handleFinished(error); }, Qt::QueuedConnection);
        return transfer;
    }
    SshClientAccess::addTransfer(m_client, id, transfer);
    SshClientAccess::post(m_client, [sftpId = m_id, id, plan](SshConnectionWorker* worker) { worker->startTransfer(sftpId, id, plan); });
    return transfer;
}

// Only asks the worker to close: the state changes later, in handleClosed or handleFailed, and
// until then call() still posts requests.
void SftpClient::close()
{
    if (m_client && m_state != State::Closed)
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->closeSftp(id); });
}

} // namespace orvane::platform
