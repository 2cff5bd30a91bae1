#pragma once

#include <QByteArray>

namespace orvane::platform {

/// Quoting for the commands the session runs on a host: every remote path
/// goes into a command as one single-quoted word, so no part of it is
/// interpreted by the shell.
class ShellQuote {
public:
    /// `bytes` as one POSIX shell word: in single quotes, each single quote
    /// inside written as '\'' ("it's" → 'it'\''s'). Works on raw bytes, so
    /// paths in a legacy encoding keep their bytes.
    static QByteArray quote(const QByteArray& bytes);
};

} // namespace orvane::platform
