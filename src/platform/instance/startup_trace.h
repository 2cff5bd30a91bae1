#pragma once

namespace orvane::platform {

/// Marks of the way from starting the program to its first useful frame,
/// for measuring start-up from outside: with ORVANE_STARTUP_TRACE set, each
/// mark prints one line "orvane-startup NAME NANOSECONDS" (the monotonic
/// clock, which a launcher on the same machine reads too) on standard
/// error, once per name. Without it a mark costs a test of a cached flag.
namespace StartupTrace {

bool enabled();
void mark(const char* name);

} // namespace StartupTrace

} // namespace orvane::platform
