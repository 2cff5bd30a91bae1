/*
 * Brings the program up in two steps: startServices() creates the shared services, loads settings
 * and connects the parts of the interface, and openMainWindow() builds and shows the window. The
 * order inside each function matters more than the single calls, because later steps use what
 * earlier ones set up.
 */
#include "view/desktop/startup/app_startup.h"

#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/common/app_observables.h"
#include "core/logic/config/app_settings_loader.h"
#include "core/logic/theme/term_theme.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/command_hints/shortcut_command.h"
#include "core/logic/command_hints/shortcut_search_service.h"
#include "core/logic/config/settings.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/interface_language.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/toast.h"
#include "view/desktop/ai/ai_wiring.h"
#include "view/desktop/command_market/command_market_wiring.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/home/main_window.h"
#include "view/desktop/login/cloud_wiring.h"
#include "view/desktop/home/store_damage_notice.h"
#include "view/desktop/note/notes_wiring.h"
#include "view/desktop/setting/settings_wiring.h"
#include "view/desktop/term/term_wiring.h"

#include <QCoreApplication>

namespace orvane::view {

// The instance() results are dropped on purpose: the calls are there to bring each service up now,
// in this order, instead of at some first use.
void startServices()
{
    using namespace core;
    // The cloud client first: the account service's first refresh goes through it.
    CloudClient::instance();
    CloudSync::instance();
    UserServiceLogic::instance();
    ConfigServiceLogic::instance();
    HostServiceLogic::instance();
    GroupServiceLogic::instance();
    CertificateServiceLogic::instance();
    CommandServiceLogic::instance();
    NotesServiceLogic::instance();
    NoteGroupsServiceLogic::instance();
    ForwardServiceLogic::instance();

    ThemeColorController::instance();
    TermTheme::instance().initTheme();
    ActiveStatusServiceLogic::instance();

    AppObservables::instance();
    AppSettingsLoader::loadAll();
    // instance() is null until the application object exists, so that has to be created before
    // startServices() runs.
    followLanguageSetting(QCoreApplication::instance());
    ShortcutSearchService::instance().init(ShortcutCommands::defaultShortcutCommands());

    wireTerminals();
    wireNotes();
    wireSettings();
    wireCommandMarket();
    wireCloud();
    // Sent after wireCloud(), so the cloud wiring is in place before the request goes out.
    CloudClient::instance().http().sendStartupRequest();
    CustomAppTheme::install();
}

// The caller owns the window and must keep the result, since dropping it destroys the window at
// once. Returning the unique_ptr does not change the window's address, so the plain pointers given
// to the toast host and the damage watch still match.
std::unique_ptr<MainWindow> openMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    auto* home = new HomePage;
    window->setPage(home);
    wireAssistant(*home);
    // A request to close the window is passed to the home page. The handler holds a plain pointer,
    // so the page must live as long as the window can ask.
    window->onCloseRequested = [home] { home->requestQuit(); };
    // Set before the window is shown, so a toast raised from then on has a host.
    setToastHost(window.get());
    window->showCentred();
    watchStoreDamage(window.get());
    return window;
}

} // namespace orvane::view
