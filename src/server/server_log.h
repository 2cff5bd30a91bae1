#pragma once

#include <QString>

namespace orvane::server {

/// One line to standard error with the time in front; whole lines, also
/// from several threads. Callers never pass a secret.
void logLine(const QString& text);

} // namespace orvane::server
