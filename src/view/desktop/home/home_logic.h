#pragma once

#include "platform/registry/observable.h"

#include <functional>

namespace orvane::view {

/// Controller of the main window's frame: the assistant panel and quitting.
class HomeLogic {
public:
    enum class Dock { Left, Right };

    platform::Observable<bool> assistantVisible{false};
    platform::Observable<int> assistantDock{int(Dock::Right)};

    /// Reads the `sync_time` setting (1 = upload before closing). Set by the
    /// configuration service; unset reads as "do not sync".
    std::function<int()> readSyncTime;
    /// Uploads the backup, calling `done` when finished either way. Set by
    /// the cloud client; unset means there is nothing to upload.
    std::function<void(std::function<void()> done)> uploadBackup;
    /// Ends the process; replaced in tests.
    std::function<void(int code)> exitProcess;

    /// After the user confirmed quitting: uploads first when `sync_time` is 1,
    /// then exits with code 0 whatever the upload's outcome.
    void confirmQuit();

    void toggleAssistant() { assistantVisible.set(!assistantVisible.value()); }

    static HomeLogic& instance();
};

} // namespace orvane::view
