/*
 * Stamps and encodes each line before taking a process-wide mutex, then writes and flushes it
 * whole, so threads' lines do not mix.
 */
#include "server/server_log.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

namespace orvane::server {

void logLine(const QString& text)
{
    static std::mutex mutex;
    const QByteArray line = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u' ' + text + u'\n').toUtf8();
    std::lock_guard lock(mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace orvane::server
