#pragma once

namespace orvane::platform {

/// Whether a desktop keyring (a freedesktop Secret Service) answers on the
/// session bus. Cheap and bounded: without a session bus it answers at once,
/// and a service that does not reply within the timeout counts as absent.
class SecretServiceProbe {
public:
    static bool answers(int timeoutMs = 1500);
};

} // namespace orvane::platform
