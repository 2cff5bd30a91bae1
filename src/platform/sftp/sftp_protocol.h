#pragma once

#include <QtGlobal>

namespace orvane::platform::sftp {

/// Numbers of the SFTP protocol, version 3 (the version OpenSSH speaks).

constexpr quint32 kVersion = 3;

/// Largest packet accepted from a server. OpenSSH sends at most 256 KiB; a
/// length beyond this is a broken stream, not a reason to allocate.
constexpr quint32 kMaxPacketLength = 4 * 1024 * 1024;

enum MessageType : quint8 {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Read = 5,
    Write = 6,
    Lstat = 7,
    Fstat = 8,
    Setstat = 9,
    Fsetstat = 10,
    Opendir = 11,
    Readdir = 12,
    Remove = 13,
    Mkdir = 14,
    Rmdir = 15,
    Realpath = 16,
    Stat = 17,
    Rename = 18,
    Readlink = 19,
    Symlink = 20,
    Status = 101,
    Handle = 102,
    Data = 103,
    Name = 104,
    Attrs = 105,
    Extended = 200,
    ExtendedReply = 201,
};

/// Flags of an open request.
enum OpenFlag : quint32 {
    OpenRead = 0x01,
    OpenWrite = 0x02,
    OpenAppend = 0x04,
    OpenCreate = 0x08,
    OpenTruncate = 0x10,
    OpenExclusive = 0x20,
};

/// Which members an attribute block carries.
enum AttrFlag : quint32 {
    AttrSize = 0x01,
    AttrUidGid = 0x02,
    AttrPermissions = 0x04,
    AttrAcModTime = 0x08,
    AttrExtended = 0x80000000u,
};

/// Status codes of a status reply.
enum StatusCode : quint32 {
    Ok = 0,
    Eof = 1,
    NoSuchFile = 2,
    PermissionDenied = 3,
    Failure = 4,
    BadMessage = 5,
    NoConnection = 6,
    ConnectionLost = 7,
    OpUnsupported = 8,
};

} // namespace orvane::platform::sftp
