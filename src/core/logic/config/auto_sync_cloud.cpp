#include "core/logic/config/auto_sync_cloud.h"

#include "core/common/util/cloud_client_hooks.h"
#include "core/common/util/error_log.h"
#include "core/logic/config/settings.h"

#include <exception>

namespace orvane::core {

bool autoSyncCloud()
{
    if (Settings::stored(Settings::syncTime) != SyncTime::OnChange)
        return false;
    const std::function<void()>& upload = CloudClientHooks::instance().startAutoUpload;
    if (!upload)
        return false;
    // The change that triggered the check is already stored: whatever the
    // upload does, it must not fail that operation.
    try {
        upload();
    } catch (const std::exception& e) {
        logErrorToFile(QStringLiteral("Automatic cloud sync Error: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace orvane::core
