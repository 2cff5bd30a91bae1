#include "core/logic/config/settings.h"
#include "core/logic/service_fixture.h"
#include "platform/registry/registry.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/term_wiring.h"

#include <QLabel>

#include <memory>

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

namespace {
using NavigationStore = test::ServiceFixture;
} // namespace

TEST_F(NavigationStore, QuittingUploadsFirstOnlyWhenSyncTimeIsBeforeClosing)
{
    struct Case {
        core::SyncTime syncTime;
        bool uploads;
    };
    for (const Case c : {Case{core::SyncTime::BeforeClose, true}, Case{core::SyncTime::OnChange, false},
                         Case{core::SyncTime::Never, false}}) {
        ASSERT_TRUE(core::Settings::set(core::Settings::syncTime, c.syncTime));
        view::HomeLogic home;
        int uploads = 0;
        int exitCode = -1;
        home.uploadBackup = [&](std::function<void()> done) {
            ++uploads;
            done(); // exits after the upload whatever its outcome
        };
        home.exitProcess = [&](int code) { exitCode = code; };
        home.confirmQuit();
        EXPECT_EQ(uploads, c.uploads ? 1 : 0) << int(c.syncTime);
        EXPECT_EQ(exitCode, 0) << int(c.syncTime);
    }
}

// Routes exist only for screens that exist; any other name shows the hosts list.
TEST_F(NavigationStore, OnlyScreensThatExistHaveRoutes)
{
    view::wireTerminals();
    view::IndexLogic& index = view::IndexLogic::instance();
    EXPECT_EQ(index.resolve(QStringLiteral("/term")), QStringLiteral("/term"));
    EXPECT_EQ(index.resolve(QStringLiteral("/hosts")), QStringLiteral("/hosts"));
    EXPECT_EQ(index.resolve(QStringLiteral("/codes")), QStringLiteral("/hosts"));
    EXPECT_EQ(index.pageFor(QStringLiteral("/codes")), nullptr);
}
