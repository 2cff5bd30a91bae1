/*
 * Prints a time stamp to standard error the first time a name is marked, using a flag read once
 * and a mutex-guarded set of names that all threads share.
 */
#include "platform/instance/startup_trace.h"

#include <QMutex>
#include <QSet>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace orvane::platform::StartupTrace {

bool enabled()
{
    static const bool on = std::getenv("ORVANE_STARTUP_TRACE") != nullptr;
    return on;
}

void mark(const char* name)
{
    if (!enabled())
        return;
    // steady_clock is CLOCK_MONOTONIC on Linux.
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    // The clock is read before the lock is taken, so waiting for another thread does not shift
    // this mark's time.
    static QMutex lock;
    static QSet<QByteArray> seen;
    const QMutexLocker locker(&lock);
    if (seen.contains(name))
        return;
    seen.insert(name);
    std::fprintf(stderr, "orvane-startup %s %lld\n", name, static_cast<long long>(now));
    std::fflush(stderr);
}

} // namespace orvane::platform::StartupTrace
