#pragma once

#include <QString>

namespace orvane::platform {

/// Hands files, addresses and programs to the desktop. Paths and URLs always
/// travel as one argument, never through a command interpreter.
class DesktopLauncher {
public:
    /// Opens `path` with the program the desktop associates with its type.
    /// Returns an error text, or an empty string once the desktop took it.
    static QString openFile(const QString& path);
    /// Opens an http or https address in the browser; anything else is refused.
    static QString openWebAddress(const QString& url);
    /// Starts `program` without arguments and without waiting for it.
    static QString startProgram(const QString& program);
};

} // namespace orvane::platform
