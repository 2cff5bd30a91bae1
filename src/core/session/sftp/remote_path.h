#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::core {

/// How the file browser builds remote paths. Paths are the server's bytes
/// (names on hosts with a legacy encoding are not UTF-8); backslashes become
/// "/" before use.
class RemotePath {
public:
    /// `name` when it is absolute; else `dir`, one "/" and `name` (no
    /// second "/" when `dir` ends with one); `name` alone when `dir` is empty.
    static QByteArray join(const QByteArray& dir, const QByteArray& name);
    /// The path without its last segment, trailing "/" ignored; "/" for a
    /// top-level entry and for "/" itself.
    static QByteArray parent(const QByteArray& path);
    /// The last segment, trailing "/" ignored.
    static QByteArray lastSegment(const QByteArray& path);
    /// Backslashes turned into "/".
    static QByteArray normalised(const QByteArray& path);
    /// The path as text for the path bar: UTF-8 where valid, each other byte
    /// shown as U+FFFD.
    static QString display(const QByteArray& path);
};

} // namespace orvane::core
