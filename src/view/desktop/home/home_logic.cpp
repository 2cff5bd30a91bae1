/*
 * Ends the process after a confirmed quit, running the backup upload first when the stored setting
 * asks for it.
 */
#include "view/desktop/home/home_logic.h"

#include "core/logic/config/settings.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>

namespace orvane::view {

void HomeLogic::confirmQuit()
{
    auto exit = [this] {
        if (exitProcess)
            exitProcess(0);
        else
            QCoreApplication::exit(0);
    };
    using core::Settings;
    const core::SyncTime syncTime = Settings::stored(Settings::syncTime).value_or(core::SyncTime::Never);
    if (syncTime == core::SyncTime::BeforeClose && uploadBackup) {
        // The upload receives the exit step as its callback; returning here keeps the process
        // alive until that callback runs.
        uploadBackup(exit);
        return;
    }
    exit();
}

HomeLogic& HomeLogic::instance()
{
    return platform::Registry::instance().get<HomeLogic>();
}

} // namespace orvane::view
