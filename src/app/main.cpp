// Orvane's entry point: installs the error hooks, opens the store, makes sure
// no other Orvane uses the same store folder, and shows the main window.
#include "core/common/util/error_hooks.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/instance/allocator_pools.h"
#include "platform/instance/single_instance.h"
#include "platform/instance/startup_trace.h"
#include "platform/registry/registry.h"
#include "view/common/app/guarded_application.h"
#include "view/desktop/startup/app_startup.h"
#include "view/desktop/home/main_window.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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
    platform::StartupTrace::mark("main");
    platform::limitAllocatorPools();

    // Answered before anything else, without a display (package checks).
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("orvane %s\n", ORVANE_VERSION);
        return 0;
    }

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
    platform::releaseFreedMemoryPeriodically(&app);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));
    platform::StartupTrace::mark("application");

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
    platform::StartupTrace::mark("store");
    view::startServices();
    platform::StartupTrace::mark("services");
    std::unique_ptr<view::MainWindow> mainWindow = view::openMainWindow();
    platform::StartupTrace::mark("window");
    view::MainWindow& window = *mainWindow;
    QObject::connect(&single, &platform::SingleInstance::activationRequested, &window, [&window]() {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    const int code = app.exec();
    // The window first (its pages show the services' sessions), then the
    // services, while the application object still delivers the queued
    // events that stop their connections' threads.
    mainWindow.reset();
    platform::Registry::instance().shutdown();
    return code;
}
