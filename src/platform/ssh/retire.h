#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <type_traits>

namespace orvane::platform {

/// Stops a timer or disables a socket notifier held by `object` and lets it
/// go by deleteLater, never on the spot: it may be retired from inside its
/// own signal. An empty pointer is left alone.
template <typename T>
void retire(std::unique_ptr<T>& object)
{
    static_assert(std::is_same_v<T, QSocketNotifier> || std::is_same_v<T, QTimer>);
    if (!object)
        return;
    if constexpr (std::is_same_v<T, QSocketNotifier>)
        object->setEnabled(false);
    else
        object->stop();
    object.release()->deleteLater();
}

} // namespace orvane::platform
