#include "platform/instance/allocator_pools.h"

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

} // namespace orvane::platform
