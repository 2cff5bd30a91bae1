/*
 * Registers a factory for the settings page, connects update offers to their dialog, and starts
 * the cloud requests from a timer.
 */
#include "view/desktop/setting/settings_wiring.h"

#include "view/desktop/index/index_logic.h"
#include "view/desktop/setting/configs_logic.h"
#include "view/desktop/setting/configs_page.h"
#include "view/desktop/setting/update_version.h"

#include <QTimer>

namespace orvane::view {

void wireSettings()
{
    IndexLogic::instance().registerPage(QStringLiteral("/setting"), [] { return new ConfigsPage; });
    ConfigsLogic& logic = ConfigsLogic::instance();
    QObject::connect(&logic, &ConfigsLogic::updateOffered, &logic, &UpdateVersion::show);
    // The dialog is connected before this fires, so it receives any offer the check makes.
    QTimer::singleShot(3000, &logic, [&logic] {
        logic.getQRCodes();
        logic.getFriendsLogo();
        logic.checkUpdate(false);
    });
}

} // namespace orvane::view
