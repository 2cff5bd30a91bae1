/*
 * Edits remote paths as plain bytes without asking the server, so ".." and links inside a path are
 * not resolved.
 */
#include "core/session/sftp/remote_path.h"

namespace orvane::core {

QByteArray RemotePath::normalised(const QByteArray& path)
{
    QByteArray out = path;
    out.replace('\\', '/');
    return out;
}

QByteArray RemotePath::join(const QByteArray& dir, const QByteArray& name)
{
    const QByteArray d = normalised(dir);
    const QByteArray n = normalised(name);
    if (n.startsWith('/') || d.isEmpty())
        return n;
    return d.endsWith('/') ? d + n : d + '/' + n;
}

QByteArray RemotePath::parent(const QByteArray& path)
{
    QByteArray p = normalised(path);
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf('/');
    // "/a/b/" is cut to "/a/b" and then gives "/a"; a slash at 0 or none at all, as in "/a" or
    // "a", gives "/".
    if (slash <= 0)
        return QByteArrayLiteral("/");
    return p.left(slash);
}

QByteArray RemotePath::lastSegment(const QByteArray& path)
{
    QByteArray p = normalised(path);
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    // Without a slash lastIndexOf gives -1, so the whole name comes back; for "/" the result is
    // empty.
    return p.mid(p.lastIndexOf('/') + 1);
}

QString RemotePath::display(const QByteArray& path)
{
    return QString::fromUtf8(path);
}

} // namespace orvane::core
