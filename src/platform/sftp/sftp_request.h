/*
 * Declares the stateless functions that turn an operation and its arguments into one packet ready
 * for the channel.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvane::platform {

// A forward declaration is enough, as attributes are taken by reference here.
struct SftpAttributes;

/// Builders of the client's SFTP packets (length prefix included). Paths
/// and handles are raw bytes.
class SftpRequest {
public:
    // Must be the first packet on the channel, and is the only one without an id.
    static QByteArray init();
    // The flags are a combination of sftp::OpenFlag bits.
    static QByteArray open(quint32 id, QByteArrayView path, quint32 flags, const SftpAttributes& attributes);
    static QByteArray close(quint32 id, QByteArrayView handle);
    // The server may return fewer bytes than length, so callers have to compare the two.
    static QByteArray read(quint32 id, QByteArrayView handle, quint64 offset, quint32 length);
    static QByteArray write(quint32 id, QByteArrayView handle, quint64 offset, QByteArrayView data);
    static QByteArray opendir(quint32 id, QByteArrayView path);
    static QByteArray readdir(quint32 id, QByteArrayView handle);
    static QByteArray stat(quint32 id, QByteArrayView path);
    // Like stat(), but does not follow a symbolic link.
    static QByteArray lstat(quint32 id, QByteArrayView path);
    static QByteArray fstat(quint32 id, QByteArrayView handle);
    static QByteArray setstat(quint32 id, QByteArrayView path, const SftpAttributes& attributes);
    static QByteArray remove(quint32 id, QByteArrayView path);
    static QByteArray mkdir(quint32 id, QByteArrayView path, const SftpAttributes& attributes);
    static QByteArray rmdir(quint32 id, QByteArrayView path);
    static QByteArray realpath(quint32 id, QByteArrayView path);
    // Both paths go out as given, the existing one first.
    static QByteArray rename(quint32 id, QByteArrayView from, QByteArrayView to);
    /// An extension request: its name, then `payload` as it is.
    static QByteArray extended(quint32 id, QByteArrayView name, QByteArrayView payload = {});
};

} // namespace orvane::platform
