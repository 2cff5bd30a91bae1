#include "core/logic/config/auto_sync_cloud.h"

#include "core/cloud/cloud_service.h"
#include "core/common/util/error_log.h"
#include "core/logic/config/settings.h"

#include <exception>

namespace orvane::core {

bool autoSyncCloud()
{
    if (Settings::stored(Settings::syncTime) != SyncTime::OnChange)
        return false;
    CloudService* cloud = CloudService::current();
    if (!cloud)
        return false;
    // The change that triggered the check is already stored: whatever the
    // upload does, it must not fail that operation.
    try {
        cloud->catalogueChanged();
    } catch (const std::exception& e) {
        logErrorToFile(QStringLiteral("Automatic cloud sync Error: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace orvane::core
