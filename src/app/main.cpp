// Orvane's entry point: installs the error hooks, opens the store, makes sure
// no other Orvane uses the same store folder, and shows the main window.
#include "core/common/app_observables.h"
#include "core/common/app_settings_loader.h"
#include "core/common/theme/term_theme.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/error_hooks.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/command_hints/shortcut_command.h"
#include "core/logic/command_hints/shortcut_search_service.h"
#include "core/logic/config/config_keys.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/instance/single_instance.h"
#include "view/common/app/guarded_application.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/toast.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/term/term_wiring.h"
#include "view/desktop/home/main_window.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

/// Creates the long-lived services (each opens its box and loads its
/// records), applies the terminal colour scheme and reads the settings the
/// frame starts with. The boxes are read here, after every record type is
/// registered.
void startServices()
{
    using namespace orvane::core;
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
    ShortcutSearchService::instance().init(ShortcutCommands::defaultShortcutCommands());

    orvane::view::HomeLogic::instance().readSyncTime = [] {
        return int(ConfigServiceLogic::instance()
                       .loadInteger(QString::fromLatin1(ConfigKeys::syncTime))
                       .value_or(ConfigKeys::syncNever));
    };
}

bool displayAvailable()
{
#if defined(Q_OS_LINUX)
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvane;

    core::installToolkitErrorHook();
    core::installRuntimeErrorHook();

    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "Orvane needs a graphical display, and none was found (DISPLAY and "
                     "WAYLAND_DISPLAY are unset).\n"
                     "To run it without a screen, start it under a virtual one:\n"
                     "  xvfb-run -a -s '-screen 0 1600x1000x24' %s\n",
                     argv[0]);
        return 2;
    }

    view::GuardedApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));

    core::HiveHelper::instance().initHive();
    // Every record type is known before any service reads a box.
    core::registerRecordAdapters();

    // One Orvane per store folder: a second one would find every box locked
    // and run with empty catalogues (and could upload them as a backup).
    const QString storeFolder = core::HiveHelper::instance().folder();
    platform::SingleInstance single(storeFolder);
    QString instanceError;
    switch (single.claim(&instanceError)) {
    case platform::SingleInstance::Outcome::Primary:
        break;
    case platform::SingleInstance::Outcome::ActivatedOther:
        std::printf("%s\n", QStringLiteral("Orvane is already running with the store folder %1; its window was brought forward.")
                                 .arg(storeFolder).toUtf8().constData());
        return 0;
    case platform::SingleInstance::Outcome::InUse: {
        const QString text = QStringLiteral("另一个 Orvane 正在使用存储目录 %1，请先关闭它。\n"
                                            "Another Orvane is using the store folder %1; close it first.")
                                 .arg(storeFolder);
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::warning(nullptr, QStringLiteral("Orvane"), text);
        return 1;
    }
    case platform::SingleInstance::Outcome::Failed:
        std::fprintf(stderr, "warning: cannot check for another Orvane on this store folder: %s\n",
                     instanceError.toUtf8().constData());
        break;
    }
    startServices();
    view::wireTerminals();

    view::CustomAppTheme::install();

    view::MainWindow window;
    auto* home = new view::HomePage;
    window.setPage(home);
    window.onCloseRequested = [home] { home->requestQuit(); };
    view::setToastHost(&window);
    QObject::connect(&single, &platform::SingleInstance::activationRequested, &window, [&window]() {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.showCentred();
    return app.exec();
}
