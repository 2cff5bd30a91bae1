#include "view/desktop/home/home_logic.h"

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
    const int syncTime = readSyncTime ? readSyncTime() : 3;
    if (syncTime == 1 && uploadBackup) {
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
