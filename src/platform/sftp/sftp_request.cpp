/*
 * Encodes each client request as a complete packet by chaining the fields in the order in which
 * the protocol puts them on the wire. Requests that carry one path or handle after the id share
 * withId(); the others write their fields out. Nothing is kept between calls, so the caller picks
 * the id and has to match the reply to it.
 */
#include "platform/sftp/sftp_request.h"

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_wire_writer.h"

namespace orvane::platform {

namespace {

// The extra 8 bytes stand for the id and for the length in front of the string, four each.
QByteArray withId(quint8 type, quint32 id, QByteArrayView bytes)
{
    return SftpWireWriter(type, bytes.size() + 8).u32(id).string(bytes).finish();
}

} // namespace

QByteArray SftpRequest::init()
{
    // The greeting has the protocol version where other requests have their id, so its answer
    // cannot be matched by id.
    return SftpWireWriter(sftp::Init).u32(sftp::kVersion).finish();
}

QByteArray SftpRequest::open(quint32 id, QByteArrayView path, quint32 flags, const SftpAttributes& attributes)
{
    // The attribute block is written even when no member is set, because the server expects its
    // flags word after the open flags.
    return SftpWireWriter(sftp::Open, path.size() + 32).u32(id).string(path).u32(flags).attributes(attributes).finish();
}

QByteArray SftpRequest::close(quint32 id, QByteArrayView handle)
{
    return withId(sftp::Close, id, handle);
}

QByteArray SftpRequest::read(quint32 id, QByteArrayView handle, quint64 offset, quint32 length)
{
    return SftpWireWriter(sftp::Read, handle.size() + 24).u32(id).string(handle).u64(offset).u32(length).finish();
}

QByteArray SftpRequest::write(quint32 id, QByteArrayView handle, quint64 offset, QByteArrayView data)
{
    // The data goes out as a string, so its own length prefix tells the server how much to write
    // and no separate count is needed.
    return SftpWireWriter(sftp::Write, handle.size() + data.size() + 24)
        .u32(id)
        .string(handle)
        .u64(offset)
        .string(data)
        .finish();
}

QByteArray SftpRequest::opendir(quint32 id, QByteArrayView path)
{
    return withId(sftp::Opendir, id, path);
}

// Takes the handle that opendir returned, not a path. One reply may hold just part of the
// directory, so the caller repeats it until end of file.
QByteArray SftpRequest::readdir(quint32 id, QByteArrayView handle)
{
    return withId(sftp::Readdir, id, handle);
}

QByteArray SftpRequest::stat(quint32 id, QByteArrayView path)
{
    return withId(sftp::Stat, id, path);
}

// Describes a symbolic link itself, where stat() follows it to its target.
QByteArray SftpRequest::lstat(quint32 id, QByteArrayView path)
{
    return withId(sftp::Lstat, id, path);
}

QByteArray SftpRequest::fstat(quint32 id, QByteArrayView handle)
{
    return withId(sftp::Fstat, id, handle);
}

QByteArray SftpRequest::setstat(quint32 id, QByteArrayView path, const SftpAttributes& attributes)
{
    return SftpWireWriter(sftp::Setstat, path.size() + 32).u32(id).string(path).attributes(attributes).finish();
}

QByteArray SftpRequest::remove(quint32 id, QByteArrayView path)
{
    return withId(sftp::Remove, id, path);
}

QByteArray SftpRequest::mkdir(quint32 id, QByteArrayView path, const SftpAttributes& attributes)
{
    return SftpWireWriter(sftp::Mkdir, path.size() + 32).u32(id).string(path).attributes(attributes).finish();
}

QByteArray SftpRequest::rmdir(quint32 id, QByteArrayView path)
{
    return withId(sftp::Rmdir, id, path);
}

// The path comes back in a name reply, as the name of its first entry.
QByteArray SftpRequest::realpath(quint32 id, QByteArrayView path)
{
    return withId(sftp::Realpath, id, path);
}

QByteArray SftpRequest::rename(quint32 id, QByteArrayView from, QByteArrayView to)
{
    return SftpWireWriter(sftp::Rename, from.size() + to.size() + 16).u32(id).string(from).string(to).finish();
}

QByteArray SftpRequest::extended(quint32 id, QByteArrayView name, QByteArrayView payload)
{
    // The payload gets no length prefix, so the caller must already have laid it out as the
    // extension demands.
    return SftpWireWriter(sftp::Extended, name.size() + payload.size() + 16).u32(id).string(name).raw(payload).finish();
}

} // namespace orvane::platform
