#pragma once

#include <QString>

namespace orvane::test {

/// For tests that need an address that never answers: runs the current test
/// again in a child process inside a network namespace of its own, where
/// only a loopback exists and it ignores echo requests (so 127.0.0.1 stays
/// silent and no packet, not even a name server query, leaves the machine).
///
///     TEST(Suite, Name) {
///         if (!test::insideIsolatedNetwork()) {
///             test::runInIsolatedNetwork();   // expects the child to pass
///             return;
///         }
///         ... the checks, inside the namespace ...
///     }
bool insideIsolatedNetwork();
/// What the namespace's loopback does.
enum class IsolatedLoopback {
    /// Ignores echo requests.
    Silent,
    /// Answers them, and unprivileged ICMP datagram sockets are allowed
    /// (`net.ipv4.ping_group_range` opened to every group).
    PingSockets,
};
/// Runs the current test in the namespace and adds a failure (with the
/// child's output) unless it passed.
void runInIsolatedNetwork(IsolatedLoopback loopback = IsolatedLoopback::Silent);

} // namespace orvane::test
