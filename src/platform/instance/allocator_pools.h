#pragma once

class QObject;

namespace orvane::platform {

/// Caps the C library's per-thread allocation pools for the whole process.
/// Every connection has an I/O thread, and a reconnect or a reopened tab
/// starts a new one; glibc gives threads pools of their own (up to eight per
/// core), each keeping freed memory for itself, so resident memory creeps up
/// over hours of reconnects while the heap in use stays flat. Two pools keep
/// it flat; the threads mostly wait on sockets, so they hardly contend.
/// The program calls it first thing in main, and the benchmarks that run
/// the program when they start it.
void limitAllocatorPools();

/// Hands memory the C library holds freed back to the system once a minute
/// on the calling thread's event loop, for as long as `owner` lives. The
/// I/O threads allocate and free buffers of every size as output, probes
/// and transfers come and go; freed pages between live allocations stay
/// resident otherwise, and over hours that is tens of MiB while the heap
/// in use stays flat. A trim takes a few milliseconds.
void releaseFreedMemoryPeriodically(QObject* owner);

} // namespace orvane::platform
