#pragma once

namespace orvane::core {

/// Where a session's connection stands.
enum class SessionStatus {
    /// The shell is open and takes input.
    Connected,
    /// An attempt is under way (jump hosts, log-in, opening the shell).
    Connecting,
    /// Never connected, failed, lost or closed.
    Disconnected,
};

} // namespace orvane::core
