// Orvane's entry point: installs the error hooks, resolves the store folder,
// and shows the main window.
#include "core/common/app_observables.h"
#include "core/common/util/error_hooks.h"
#include "core/storage/store_folder.h"
#include "view/common/app/guarded_application.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/toast.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/home/main_window.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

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

    const QString store = core::storeFolder();
    (void)store;
    core::AppObservables::instance();

    view::CustomAppTheme::install();

    view::MainWindow window;
    auto* home = new view::HomePage;
    window.setPage(home);
    window.onCloseRequested = [home] { home->requestQuit(); };
    view::setToastHost(&window);
    window.showCentred();
    return app.exec();
}
