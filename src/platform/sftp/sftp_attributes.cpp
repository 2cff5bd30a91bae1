/*
 * Tells which attributes are present by testing bits of the flags, and derives the file type from
 * the permissions, so that without the permissions flag all three type checks are false.
 */
#include "platform/sftp/sftp_attributes.h"

#include "platform/sftp/sftp_protocol.h"

namespace orvane::platform {

namespace {
// Octal mode bits: 0100644 masked with kTypeMask leaves 0100000, a regular file. The whole field
// is compared because kSymlink also contains kRegular's bit.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kDirectory = 0040000;
constexpr quint32 kSymlink = 0120000;
constexpr quint32 kRegular = 0100000;
} // namespace

bool SftpAttributes::hasSize() const
{
    return flags & sftp::AttrSize;
}

bool SftpAttributes::hasPermissions() const
{
    return flags & sftp::AttrPermissions;
}

bool SftpAttributes::hasModificationTime() const
{
    return flags & sftp::AttrAcModTime;
}

bool SftpAttributes::isDirectory() const
{
    return hasPermissions() && (permissions & kTypeMask) == kDirectory;
}

bool SftpAttributes::isSymlink() const
{
    return hasPermissions() && (permissions & kTypeMask) == kSymlink;
}

bool SftpAttributes::isRegularFile() const
{
    return hasPermissions() && (permissions & kTypeMask) == kRegular;
}

SftpAttributes SftpAttributes::withPermissions(quint32 mode)
{
    SftpAttributes attributes;
    attributes.flags = sftp::AttrPermissions;
    attributes.permissions = mode;
    return attributes;
}

} // namespace orvane::platform
