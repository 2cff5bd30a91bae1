// A box with records set aside opens with the rest of its records, takes new
// ones, and the window says how many were set aside and where.
#include "core/logic/hosts/host_service_logic.h"
#include "core/storage/box.h"
#include "view/desktop/home/store_damage_notice.h"
#include "view/desktop/hosts/hosts_test_support.h"
#include "support/wait_until.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orvane;

using StoreDamageNoticeTest = test::HostsFixture;

TEST_F(StoreDamageNoticeTest, TheWindowTellsHowManyRecordsWereSetAsideAndWhere)
{
    for (int i = 0; i < 3; ++i)
        addHost(QStringLiteral("host %1").arg(i));
    const QString data = box("hosts")->dataPath();
    restart();
    {
        // A record this build cannot read, then one more host after it.
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(rawFrame("unreadable", QByteArray("\x0c", 1)));
    }
    QWidget window;
    window.resize(900, 600);
    view::watchStoreDamage(&window);
    EXPECT_TRUE(toasts(&window).isEmpty());

    EXPECT_EQ(core::HostServiceLogic::instance().fetchHostByGroupIdAndKeyword(QString(), QString()).size(), 3) << "the rest of the box loads";
    addHost(QStringLiteral("added after"));
    EXPECT_EQ(box("hosts")->length(), 4);
    ASSERT_TRUE(test::waitUntil([&] { return !toasts(&window).isEmpty(); }));
    const QStringList shown = toasts(&window);
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.first().contains(folder())) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral(" 1 ")) || shown.first().contains(QStringLiteral("|1 ")))
        << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("store salvage"))) << shown.first().toStdString();

    // A window opened later still hears of it.
    QWidget later;
    view::watchStoreDamage(&later);
    EXPECT_EQ(toasts(&later).size(), 1);
}
