#pragma once

#include <functional>

namespace orvane::test {

/// Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace orvane::test
