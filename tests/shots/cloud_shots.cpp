// cloud_shots OUT_DIR: pictures of the account and sync screens in both
// languages and both themes, against an orvane-server on loopback (started
// here), for a person to look at. Run it on a real display (scripts/cloud-shots
// starts Xvfb); it is not a test.
#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/i18n/messages.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/secret_protector.h"
#include "platform/registry/registry.h"
#include "support/cloud_server_peer.h"
#include "support/wait_until.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/sync_dialogs.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/cloud/cloud_download.h"
#include "view/desktop/login/account_pages.h"
#include "view/desktop/login/cloud_wiring.h"
#include "view/desktop/login/user_info.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace orvane;

namespace {

QString outDir;
// Points to the frame that lives in main and must be set before the first shot.
QWidget* window = nullptr;

// Keeps the event loop running while it waits, so painting, timers and network replies go on.
void settle(int ms = 300)
{
    QTest::qWait(ms);
}

/// The window with everything over it, as on the screen.
void shot(const QString& name)
{
    settle();
    // Grabs the area of the screen instead of rendering the widget, because dialogs are windows of
    // their own and would be missing from a rendering.
    const QPixmap picture = window->screen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    picture.save(path);
    std::printf("%s\n", path.toUtf8().constData());
}

// Rejects each open dialog, so that nothing is confirmed, and gives the event loop a moment to
// take them off the screen before the next picture.
void closeDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
    }
    settle(100);
}

// Only a visible dialog counts, since a closed one may still exist under the same name. Null when
// there is none, which the callers check.
QDialog* dialogNamed(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: cloud_shots OUT_DIR\n", stderr);
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    QTemporaryDir store;
    // The store is a new temporary directory, so the run starts empty and leaves the user's own
    // data alone.
    core::HiveHelper::instance().initHive(store.path(), platform::SecretProtector::forCurrentUser());
    core::registerRecordAdapters();
    test::CloudServerPeer server;
    // The order matters: the account can be registered only once the server runs, and a failed
    // start skips the registration.
    if (!server.start() || !server.registerAccount(QStringLiteral("alice"), QStringLiteral("alice@example.com"),
                                                   QStringLiteral("correct horse 1"))) {
        std::fprintf(stderr, "cloud_shots: %s\n", server.error().toUtf8().constData());
        return 1;
    }
    // Set before the settings are merged and the cloud client is first used, so that both find the
    // loopback address in place.
    qputenv("ORVANE_CLOUD_SERVER", server.address().toUtf8());
    (void)core::ConfigServiceLogic::instance().initialMerge();
    view::CustomAppTheme::install();
    view::wireCloud();

    QWidget frame;
    window = &frame;
    frame.resize(1300, 800);
    frame.move(150, 100);
    frame.show();
    view::setToastHost(&frame);
    auto* page = new view::LoginPage(&frame);
    page->resize(frame.size());
    page->show();

    bool signedIn = false;
    // The reply comes through a callback, so the event loop has to run until the flag is set.
    core::CloudClient::instance().login({QStringLiteral("alice"), QStringLiteral("correct horse 1")}, nullptr,
                                        [&](const auto& a) { signedIn = a.ok(); });
    test::waitUntil([&] { return signedIn; });
    (void)core::Settings::set(core::Settings::synPwd, QStringLiteral("sync"));
    // Gives the backups below a host to carry.
    core::HostModel host;
    host.id = QStringLiteral("h1");
    host.name = QStringLiteral("web-1");
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.groupId = QStringLiteral("default");
    host.username = QStringLiteral("root");
    host.encoding = QStringLiteral("utf-8");
    (void)core::HostServiceLogic::instance().addHost(host);
    // Two rounds, each with its own flag, so the second backup starts after the first has reported
    // its result.
    for (int i = 0; i < 2; ++i) {
        bool done = false;
        core::CloudSync::instance().backup([&](const core::SyncResult&) { done = true; });
        test::waitUntil([&] { return done; }, 30000);
    }

    // Two languages times two themes, with seven pictures each, make 28 files. The suffix tells
    // them apart, as in sign-in-zh-light.png.
    for (const char* language : {"zh", "en"}) {
        const bool english = QByteArray(language) == "en";
        core::Messages::instance().setLocale(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                     : QLocale(QLocale::Chinese, QLocale::China));
        for (const char* theme : {"light", "dark"}) {
            core::ThemeColorController::instance().setDarkMode(QByteArray(theme) == "dark");
            // Installed again after each switch, so that the application's look follows the new
            // mode.
            view::CustomAppTheme::install();
            const QString suffix = QStringLiteral("-%1-%2").arg(QLatin1String(language), QLatin1String(theme));
            // Rebuilt so that every text is in the language asked for.
            delete page;
            page = new view::LoginPage(&frame);
            page->resize(frame.size());
            page->show();
            page->open(view::LoginPage::SignIn);
            shot(QStringLiteral("sign-in") + suffix);
            page->open(view::LoginPage::Register);
            // Looked up anew in each round, because the page it belongs to has just been rebuilt.
            auto* form = page->findChild<view::RegisterForm*>();
            form->registerButton->click(); // every input marked
            shot(QStringLiteral("registration") + suffix);

            view::UserInfo::show();
            shot(QStringLiteral("account") + suffix);
            closeDialogs();

            view::CloudDownload::show();
            // The list is fetched from the server, so it gets more time than the usual 300 ms to
            // fill.
            settle(800);
            shot(QStringLiteral("backup-list") + suffix);
            closeDialogs();

            view::SyncPasswordDialogs::ask([](const QString&) {});
            shot(QStringLiteral("sync-password-notice") + suffix);
            // The password dialogs come in two steps: accepting the notice leads to the entry
            // dialog, which is looked up only after that click.
            if (QDialog* notice = dialogNamed(QStringLiteral("SyncPasswordNoticeDialog")))
                notice->findChild<QPushButton*>(QStringLiteral("SyncPasswordUnderstood"))->click();
            if (QDialog* entry = dialogNamed(QStringLiteral("SyncPasswordEntryDialog"))) {
                auto* e = entry->findChild<view::SyncPasswordEntry*>();
                // Only the first field is filled, so the picture shows the dialog half completed.
                e->first()->setText(QStringLiteral("secret"));
            }
            shot(QStringLiteral("sync-password-entry") + suffix);
            closeDialogs();

            view::SyncPasswordDialogs::confirmReset();
            shot(QStringLiteral("sync-password-reset") + suffix);
            closeDialogs();
        }
    }
    // As a child of the frame the page would otherwise live until main returns, after the registry
    // has been shut down. Deleting it also takes it off the frame's list of children, so it is not
    // freed twice.
    delete page;
    platform::Registry::instance().shutdown();
    return 0;
}
