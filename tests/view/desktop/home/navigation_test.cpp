#include "platform/registry/registry.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace orvane;

TEST(Navigation, UnknownNamesShowTheHostsListAndMenuSelectionFollows)
{
    platform::Registry::instance().clearForTesting();
    view::IndexLogic& index = view::IndexLogic::instance();
    index.registerPage(QStringLiteral("/hosts"), [] { return new QLabel(QStringLiteral("hosts")); });
    index.registerPage(QStringLiteral("/term"), [] { return new QLabel(QStringLiteral("term")); }, true);
    QStringList shown;
    QObject::connect(&index, &view::IndexLogic::navigated, [&](const QString& n) { shown << n; });
    view::MenuLogic::instance().go(QStringLiteral("term"), QStringLiteral("/term"));
    index.navigate(QStringLiteral("/nowhere"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/term"), QStringLiteral("/hosts")}));
    EXPECT_EQ(index.state.currentRoute.value(), QStringLiteral("/nowhere"));
    EXPECT_EQ(view::MenuLogic::instance().state.selectedMenu.value(), QStringLiteral("term"));
    // Kept pages are built once; others anew.
    QWidget* term = index.pageFor(QStringLiteral("/term"));
    EXPECT_EQ(index.pageFor(QStringLiteral("/term")), term);
    QWidget* hostsA = index.pageFor(QStringLiteral("/hosts"));
    QWidget* hostsB = index.pageFor(QStringLiteral("/hosts"));
    EXPECT_NE(hostsA, hostsB);
    delete hostsA;
    delete hostsB;
    delete term;
    platform::Registry::instance().clearForTesting();
}

TEST(Navigation, QuittingUploadsFirstOnlyWhenSyncTimeIsOne)
{
    struct Case {
        int syncTime;
        bool uploads;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        view::HomeLogic home;
        int uploads = 0;
        int exitCode = -1;
        home.readSyncTime = [&] { return c.syncTime; };
        home.uploadBackup = [&](std::function<void()> done) {
            ++uploads;
            done(); // exits after the upload whatever its outcome
        };
        home.exitProcess = [&](int code) { exitCode = code; };
        home.confirmQuit();
        EXPECT_EQ(uploads, c.uploads ? 1 : 0) << c.syncTime;
        EXPECT_EQ(exitCode, 0) << c.syncTime;
    }
}
