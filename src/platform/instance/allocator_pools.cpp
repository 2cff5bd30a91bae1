#include "platform/instance/allocator_pools.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvane::platform {

void limitAllocatorPools()
{
#if defined(__GLIBC__)
    // MALLOC_ARENA_MAX in the environment still wins, for experiments.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void releaseFreedMemoryPeriodically(QObject* owner)
{
#if defined(__GLIBC__)
    constexpr int kIntervalMs = 60 * 1000;
    auto* timer = new QTimer(owner);
    timer->setInterval(kIntervalMs);
    QObject::connect(timer, &QTimer::timeout, timer, [] { malloc_trim(0); });
    timer->start();
#else
    Q_UNUSED(owner);
#endif
}

} // namespace orvane::platform
