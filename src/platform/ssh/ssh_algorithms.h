#pragma once

#include <QByteArray>

namespace orvane::platform {

/// Algorithm preferences of our sessions.
class SshAlgorithms {
public:
    /// The cipher list, best first: AES-GCM leads where the processor has
    /// AES instructions (several times faster than ChaCha20-Poly1305 there),
    /// ChaCha20-Poly1305 leads elsewhere.
    static QByteArray ciphers();

    /// True when the processor has AES instructions.
    static bool cpuHasAes();
};

} // namespace orvane::platform
