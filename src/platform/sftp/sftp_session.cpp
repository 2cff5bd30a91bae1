/*
 * Runs the client side of one SFTP session over an SSH channel. Bytes from the channel pass
 * through the framer to handlePacket(), which finds the waiting handler in m_pending by request
 * id; outgoing requests go through send(), which holds them back until the server's version has
 * arrived. The state moves from Opening through Greeting to Ready, and terminate() can take it to
 * Closed from each of these, answering what is pending with a status built here. A handler is
 * therefore called even if the server never replies, and it may itself send further requests,
 * which is how run() carries out a directory listing.
 */
#include "platform/sftp/sftp_session.h"

#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_request.h"
#include "platform/sftp/sftp_wire_reader.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace orvane::platform {

namespace {

constexpr char kLimitsExtension[] = "limits@openssh.com";
constexpr char kPosixRenameExtension[] = "posix-rename@openssh.com";
// Larger requests buy little once the SSH packets (32 KiB) dominate.
constexpr quint64 kLargestChunk = 255 * 1024;
// libssh keeps a channel's window between 0.64 and 1.28 MB by itself.
constexpr qint64 kLibsshWindow = 1'280'000;
// Lies 8 MiB above the 64 MiB up to which a transfer job sizes its pipeline, and fits the uint32_t
// handed to setReceiveWindow().
constexpr qint64 kLargestWindow = 72 * 1024 * 1024;

// Strings in SSH wire form (a 32-bit big-endian length, then the bytes), back to back.
QByteArray sshStrings(std::initializer_list<QByteArrayView> strings)
{
    // For example {"a", "bc"} gives the bytes 00 00 00 01 61 00 00 00 02 62 63. An empty string
    // still takes its four length bytes.
    QByteArray out;
    for (QByteArrayView s : strings) {
        char length[4];
        qToBigEndian(quint32(s.size()), length);
        out.append(length, 4);
        out.append(s);
    }
    return out;
}

// Turns a limit announced by the server into a request size. Zero keeps the fallback, 65536 is
// taken as it is, and 1048576 is cut to 261120 (255 KiB). The minimum is taken in 64 bits, so the
// narrowing cast loses nothing.
quint32 chunkFromLimit(quint64 limit, quint32 fallback)
{
    if (limit == 0)
        return fallback;
    return quint32(std::min(limit, kLargestChunk));
}

} // namespace

SftpSession::SftpSession(std::unique_ptr<SshIoChannel> channel) : m_channel(std::move(channel))
{
    // The init packet must be the first on the wire, so it is written directly; send() would hold
    // it back like a request made too early.
    m_channel->onOpened = [this] {
        m_state = State::Greeting;
        m_channel->write(SftpRequest::init());
    };
    m_channel->onFailed = [this](const QString& error) { terminate(sftp::NoConnection, error); };
    m_channel->onData = [this](const char* data, size_t size, bool isStderr) {
        if (isStderr || m_state == State::Closed)
            return;
        if (!m_framer.feed(QByteArrayView(data, qsizetype(size)),
                           [this](QByteArrayView body) { return handlePacket(body); })) {
            // If the state is already Closed, the session was ended while a packet was being
            // handled, and that has been reported. Otherwise the stream is broken: m_protocolError
            // holds the reason when handlePacket() refused a packet, and the framer's own error
            // covers a length out of bounds.
            if (m_state != State::Closed) {
                const QString why = m_protocolError.isEmpty() ? m_framer.error() : m_protocolError;
                terminate(sftp::BadMessage, QStringLiteral("The SFTP server sent a malformed reply (%1)").arg(why));
            }
        }
    };
    m_channel->onClosed = [this] {
        // terminate() does nothing once the session is closed, so a channel close that follows our
        // own is not reported a second time.
        terminate(sftp::ConnectionLost, m_state == State::Ready
                                            ? QStringLiteral("The SFTP channel was closed")
                                            : QStringLiteral("The server closed the SFTP channel before greeting"));
    };
}

SftpSession::~SftpSession()
{
    // Requests still pending learn that the session is gone; nobody is told
    // about the session itself any more.
    onReady = nullptr;
    onFailed = nullptr;
    onClosed = nullptr;
    // Has to run here, while the members still exist: a pending handler may call send() again,
    // which then answers it at once.
    terminate(sftp::NoConnection, QStringLiteral("The SFTP session was closed"));
}

// Only sets up the channel; the greeting goes out later, from onOpened.
void SftpSession::start()
{
    m_channel->openSession();
    m_channel->requestSubsystem("sftp");
}

bool SftpSession::drive()
{
    return m_channel->drive();
}

void SftpSession::close(const QString& reason)
{
    terminate(sftp::NoConnection, reason);
}

// Also covers the wait for the limits reply, because the state stays Greeting until becomeReady().
// A timer that fires after that has no effect.
void SftpSession::greetingTimedOut()
{
    if (m_state == State::Opening || m_state == State::Greeting)
        terminate(sftp::NoConnection, QStringLiteral("The server did not answer the SFTP greeting"));
}

void SftpSession::send(quint32 id, QByteArray packet, Handler handler)
{
    // On a closed session the handler runs before send() returns, so a caller must not count on
    // the answer coming later.
    if (m_state == State::Closed) {
        SftpMessage status;
        status.type = sftp::Status;
        status.id = id;
        status.statusCode = sftp::NoConnection;
        status.statusMessage = "The SFTP session is not open";
        handler(status);
        return;
    }
    // Registered before the packet is written or queued, so that terminate() also reaches requests
    // still waiting in m_beforeReady.
    m_pending.insert(id, std::move(handler));
    // The greeting comes first on the wire; requests made before it is done wait.
    if (m_state == State::Ready || m_versionSeen)
        m_channel->write(std::move(packet));
    else
        m_beforeReady.append(std::move(packet));
}

bool SftpSession::handlePacket(QByteArrayView body)
{
    SftpMessage message;
    if (!SftpMessage::parse(body, &message, &m_protocolError))
        return false;
    if (message.type == sftp::Version) {
        if (m_state != State::Greeting) {
            m_protocolError = QStringLiteral("a second version reply");
            return false;
        }
        handleVersion(message);
        return m_state != State::Closed;
    }
    const auto it = m_pending.find(message.id);
    if (it == m_pending.end()) {
        m_protocolError = QStringLiteral("a reply to no request (id %1)").arg(message.id);
        return false;
    }
    // The handler is moved out and its entry erased before the call, because it may send new
    // requests, whose inserts can rehash m_pending and invalidate the iterator, or end the
    // session, which empties the table.
    const Handler handler = std::move(it.value());
    m_pending.erase(it);
    handler(message);
    // If the handler closed the session, false stops the framer from handing over the remaining
    // packets of the chunk.
    return m_state != State::Closed;
}

void SftpSession::handleVersion(const SftpMessage& version)
{
    // Must be set before the limits request below. Otherwise send() would queue that request until
    // becomeReady(), which in turn waits for its reply, and the greeting would never end.
    m_versionSeen = true;
    for (const auto& extension : version.extensions)
        m_extensions.append(extension.first);
    if (version.version < sftp::kVersion) {
        terminate(sftp::OpUnsupported, QStringLiteral("The server speaks SFTP version %1 only").arg(version.version));
        return;
    }
    const bool hasLimits = std::any_of(version.extensions.begin(), version.extensions.end(),
                                       [](const auto& extension) { return extension.first == kLimitsExtension; });
    if (!hasLimits) {
        becomeReady();
        return;
    }
    request([](quint32 id) { return SftpRequest::extended(id, kLimitsExtension); },
            [this](const SftpMessage& reply) {
                if (reply.type == sftp::ExtendedReply) {
                    // The payload holds 64-bit numbers in a fixed order; the packet size is read
                    // only to get to the two after it. A payload too short for all three, like a
                    // refusal, leaves both chunk sizes as they were.
                    SftpWireReader reader(reply.data);
                    quint64 packet = 0;
                    quint64 read = 0;
                    quint64 write = 0;
                    if (reader.u64(&packet) && reader.u64(&read) && reader.u64(&write)) {
                        m_readChunk = chunkFromLimit(read, m_readChunk);
                        m_writeChunk = chunkFromLimit(write, m_writeChunk);
                    }
                }
                // terminate() calls this handler too, with the state already Closed; the check
                // keeps an ended session from turning ready.
                if (m_state == State::Greeting)
                    becomeReady();
            });
}

void SftpSession::fitReceiveWindow(qint64 bytes)
{
    // A window far above what is on its way only lets the server pile up
    // output (which costs it: its buffers grow and are moved about), so it
    // follows what the transfers keep in flight; small moves are let be.
    const qint64 wanted = bytes <= kLibsshWindow ? 0 : std::min(bytes, kLargestWindow);
    // A change of less than an eighth of the current window is ignored. From 8000000, a wish for
    // 8900000 is dropped (900000 * 8 is below 8000000), while 9000000 is applied. Going to or from
    // 0, libssh's own window, skips this test.
    if (wanted == m_receiveWindow || (wanted > 0 && m_receiveWindow > 0 && std::abs(wanted - m_receiveWindow) * 8 < m_receiveWindow))
        return;
    m_receiveWindow = wanted;
    m_channel->setReceiveWindow(uint32_t(wanted));
}

// The names come from the version reply, so until it arrives the answer is false for every
// extension.
bool SftpSession::hasExtension(QByteArrayView name) const
{
    return m_extensions.contains(name);
}

void SftpSession::becomeReady()
{
    m_state = State::Ready;
    for (QByteArray& packet : m_beforeReady)
        m_channel->write(std::move(packet));
    m_beforeReady.clear();
    // Called last, so the requests queued earlier are handed to the channel before anything the
    // callback sends.
    if (onReady)
        onReady();
}

// The single way into Closed. The state changes before anything is called, so a nested terminate()
// returns at once and a request sent by a handler is refused rather than added to the pending
// ones.
void SftpSession::terminate(quint32 code, const QString& reason)
{
    if (m_state == State::Closed)
        return;
    const State was = m_state;
    m_state = State::Closed;
    m_channel->close();
    // Emptying the member first lets the loop walk a table that no handler can change.
    const QHash<quint32, Handler> pending = std::exchange(m_pending, {});
    SftpMessage status;
    status.type = sftp::Status;
    status.statusCode = code;
    status.statusMessage = reason.toUtf8();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        status.id = it.key();
        it.value()(status);
    }
    // The owner hears of the end through one callback only: onClosed if the session had been
    // ready, onFailed if it ended during the start.
    if (was == State::Ready) {
        if (onClosed)
            onClosed(reason);
    } else if (onFailed) {
        onFailed(reason);
    }
}

// With `expected` left at 0, a reply of any type but Status counts as success. A Status with code
// Ok is a success only where no payload was due: when Attrs was expected it becomes BadMessage,
// since there is nothing to fill the result from.
SftpError SftpSession::errorOf(const SftpMessage& reply, quint8 expected)
{
    if (reply.type == sftp::Status) {
        if (reply.statusCode == sftp::Ok && expected != 0 && expected != sftp::Status)
            return {sftp::BadMessage, QStringLiteral("The server answered with a bare success")};
        return {reply.statusCode, QString::fromUtf8(reply.statusMessage)};
    }
    if (expected != 0 && reply.type != expected)
        return {sftp::BadMessage, QStringLiteral("The server answered with an SFTP message of type %1").arg(reply.type)};
    return {};
}

// The build lambdas may capture `call` by reference because request() runs them before it returns.
// Reply handlers can run much later, so they hold `done` by value.
void SftpSession::run(const SftpCall& call, std::function<void(const SftpResult&)> done)
{
    // A handler expecting `type`, filling the result from the reply on success.
    const auto expect = [done](quint8 type, auto fill) {
        return [done, type, fill](const SftpMessage& reply) {
            SftpResult result;
            result.error = errorOf(reply, type);
            if (result.error.ok())
                fill(result, reply);
            done(result);
        };
    };
    const auto nothing = [](SftpResult&, const SftpMessage&) {};
    const auto attributes = [](SftpResult& r, const SftpMessage& m) { r.attributes = m.attributes; };

    switch (call.op) {
    case SftpCall::Op::List:
        list(call.path, std::move(done));
        return;
    case SftpCall::Op::Stat:
        request([&](quint32 id) { return SftpRequest::stat(id, call.path); }, expect(sftp::Attrs, attributes));
        return;
    case SftpCall::Op::Lstat:
        request([&](quint32 id) { return SftpRequest::lstat(id, call.path); }, expect(sftp::Attrs, attributes));
        return;
    case SftpCall::Op::Fstat:
        request([&](quint32 id) { return SftpRequest::fstat(id, call.handle); }, expect(sftp::Attrs, attributes));
        return;
    case SftpCall::Op::Realpath:
        request([&](quint32 id) { return SftpRequest::realpath(id, call.path); },
                expect(sftp::Name, [](SftpResult& r, const SftpMessage& m) {
                    if (!m.entries.isEmpty())
                        r.data = m.entries.first().name;
                }));
        return;
    case SftpCall::Op::Mkdir:
        request([&](quint32 id) { return SftpRequest::mkdir(id, call.path, call.attributes); },
                expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::Rmdir:
        request([&](quint32 id) { return SftpRequest::rmdir(id, call.path); }, expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::Remove:
        request([&](quint32 id) { return SftpRequest::remove(id, call.path); }, expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::Rename:
        request([&](quint32 id) { return SftpRequest::rename(id, call.path, call.target); },
                expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::PosixRename:
        // Refused here without asking the server, so `done` is called before run() returns.
        if (!hasExtension(kPosixRenameExtension)) {
            SftpResult result;
            result.error = {sftp::OpUnsupported, QStringLiteral("The server offers no atomic rename")};
            done(result);
            return;
        }
        request(
            [&](quint32 id) {
                return SftpRequest::extended(id, kPosixRenameExtension,
                                             sshStrings({call.path, call.target}));
            },
            expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::Setstat:
        request([&](quint32 id) { return SftpRequest::setstat(id, call.path, call.attributes); },
                expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::Open:
        request([&](quint32 id) { return SftpRequest::open(id, call.path, call.flags, call.attributes); },
                expect(sftp::Handle, [](SftpResult& r, const SftpMessage& m) { r.handle = m.handle; }));
        return;
    case SftpCall::Op::Close:
        request([&](quint32 id) { return SftpRequest::close(id, call.handle); }, expect(sftp::Status, nothing));
        return;
    case SftpCall::Op::Read:
        // The reply's data is a view into the packet body, valid only during the handler, so the
        // result takes a copy.
        request([&](quint32 id) { return SftpRequest::read(id, call.handle, call.offset, call.length); },
                expect(sftp::Data, [](SftpResult& r, const SftpMessage& m) { r.data = m.data.toByteArray(); }));
        return;
    case SftpCall::Op::Write:
        request([&](quint32 id) { return SftpRequest::write(id, call.handle, call.offset, call.data); },
                expect(sftp::Status, nothing));
        return;
    }
}

// Opens the directory and leaves the rest to readDirectory(). If the open fails there is no handle
// to close, and the error is passed on directly.
void SftpSession::list(const QByteArray& path, std::function<void(const SftpResult&)> done)
{
    request([&](quint32 id) { return SftpRequest::opendir(id, path); },
            [this, done = std::move(done)](const SftpMessage& reply) {
                const SftpError error = errorOf(reply, sftp::Handle);
                if (!error.ok()) {
                    done({error, {}, {}, {}, {}});
                    return;
                }
                readDirectory(reply.handle, std::make_shared<SftpResult>(), done);
            });
}

// Asks for one batch of names and, on a Name reply, calls itself for the next, collecting them in
// the shared `result`. Any other reply ends the listing; end of file is the normal end, not an
// error.
void SftpSession::readDirectory(const QByteArray& handle, std::shared_ptr<SftpResult> result,
                                std::function<void(const SftpResult&)> done)
{
    request([&](quint32 id) { return SftpRequest::readdir(id, handle); },
            [this, handle, result, done](const SftpMessage& reply) {
                if (reply.type == sftp::Name) {
                    result->entries.append(reply.entries);
                    readDirectory(handle, result, done);
                    return;
                }
                const SftpError error = errorOf(reply, sftp::Name);
                if (!error.isEof())
                    result->error = error;
                // The listing is complete (or failed) either way; the handle goes.
                request([&](quint32 id) { return SftpRequest::close(id, handle); }, [](const SftpMessage&) {});
                // A failure midway drops the batches already read, so the caller gets a full
                // listing or none. `done` does not depend on how the close is answered.
                if (!result->error.ok())
                    result->entries.clear();
                done(*result);
            });
}

} // namespace orvane::platform
