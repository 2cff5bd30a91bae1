#pragma once

#include <cstdio>
#include <cstdlib>

namespace orvane::fuzz {

/// A broken invariant is a crash for the fuzzer, with the line that checks it.
inline void require(bool condition, unsigned line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken at line %u\n", line);
        std::abort();
    }
}

} // namespace orvane::fuzz
