#pragma once

#include "platform/registry/observable.h"

#include <functional>

namespace orvane::view {

/// Controller of the main window's frame: the assistant panel and quitting.
class HomeLogic {
public:
    enum class Dock { Left, Right };

    platform::Observable<bool> assistantVisible{false};
    platform::Observable<Dock> assistantDock{Dock::Right};

    /// Uploads the backup, calling `done` when finished either way. Set by
    /// the cloud client; unset means there is nothing to upload.
    std::function<void(std::function<void()> done)> uploadBackup;
    /// Ends the process; replaced in tests.
    std::function<void(int code)> exitProcess;

    /// After the user confirmed quitting: uploads first when the setting
    /// `sync_time` is "before closing" (nothing stored: no upload), then exits with code 0 whatever the upload's outcome.
    void confirmQuit();

    void toggleAssistant() { assistantVisible.set(!assistantVisible.value()); }

    static HomeLogic& instance();
};

} // namespace orvane::view
