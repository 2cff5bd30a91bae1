#include "view/desktop/hosts/hosts_page.h"

#include "hosts_test_support.h"
#include "support/isolated_network.h"
#include "view/desktop/hosts/hosts_header.h"
#include "view/desktop/hosts/ping_bands.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/term_logic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace orvane;

namespace {

class HostsPageTest : public test::HostsFixture {
protected:
    view::HostsLogic& logic() { return view::HostsLogic::instance(); }

    static QStringList names(const view::HostsPage& page)
    {
        QStringList shown;
        for (int r = 0; r < page.table()->rowCount(); ++r)
            shown << page.table()->item(r, view::HostsPage::NameColumn)->text();
        return shown;
    }

    static QStringList openedHostNames()
    {
        QStringList opened;
        for (const QString& key : view::TermLogic::sessions().state.terms)
            opened << core::HostServiceLogic::instance().getHostById(key.section(QStringLiteral("&&"), 1).section(
                                                                        QLatin1Char('_'), 0, 0))->name;
        return opened;
    }

    static QCheckBox* checkBox(const view::HostsPage& page, int row)
    {
        return page.table()->cellWidget(row, view::HostsPage::NameColumn)->findChild<QCheckBox*>();
    }

    static int rowOf(const view::HostsPage& page, const QString& name)
    {
        return int(names(page).indexOf(name));
    }
};

} // namespace

TEST_F(HostsPageTest, SearchIgnoresSurroundingBlanksAndTheCountLineCountsEveryHost)
{
    addHost(QStringLiteral("web-1"), QStringLiteral("127.0.0.1"), QStringLiteral("default"), std::nullopt, 2);
    addHost(QStringLiteral("db"), QStringLiteral("127.0.0.2"), QStringLiteral("default"), QStringLiteral("web backend"), 1);
    addHost(QStringLiteral("cache"), QStringLiteral("127.0.9.3"));
    view::HostsPage page;
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 3 台主机"));

    struct Case {
        const char* typed;
        QStringList expected;
    };
    const Case cases[] = {
        {"  web ", {QStringLiteral("db"), QStringLiteral("web-1")}}, // remark and name; ordered by `order`
        {"\t127.0.9.", {QStringLiteral("cache")}},
        {" Web", {}}, // exact case
        {"", {QStringLiteral("cache"), QStringLiteral("db"), QStringLiteral("web-1")}},
    };
    for (const Case& c : cases) {
        page.searchField()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(logic().state.keyword.value(), QString::fromUtf8(c.typed).trimmed());
        QStringList shown = names(page);
        if (QString::fromUtf8(c.typed).isEmpty())
            shown.sort();
        EXPECT_EQ(shown, c.expected) << c.typed;
        EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 3 台主机")) << c.typed;
    }

    // The search text and filter outlive the page.
    page.searchField()->setText(QStringLiteral(" db "));
    view::HostsPage again;
    EXPECT_EQ(again.searchField()->text(), QStringLiteral(" db "));
    EXPECT_EQ(names(again), QStringList{QStringLiteral("db")});
}

TEST_F(HostsPageTest, GroupFilterAndGroupColumnFollowTheGroups)
{
    const core::GroupModel prod = addGroup(QStringLiteral("prod"), QStringLiteral("80FF0000"));
    const core::GroupModel empty = addGroup(QStringLiteral("empty"), QStringLiteral("FF00FF00"));
    addHost(QStringLiteral("in-prod"), QStringLiteral("127.0.0.1"), prod.id);
    addHost(QStringLiteral("orphan"), QStringLiteral("127.0.0.2"), QStringLiteral("deleted-group-id"));
    addHost(QStringLiteral("plain"), QStringLiteral("127.0.0.3"));
    view::HostsPage page;
    page.resize(1200, 700);

    // Filter entries: "all" first, then one per group with an opaque dot.
    QComboBox* filter = page.groupFilter();
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemData(0).toString(), QStringLiteral("all"));
    EXPECT_EQ(filter->itemText(0), QStringLiteral("全部分组"));
    const int prodEntry = filter->findData(prod.id);
    ASSERT_GT(prodEntry, 0);
    const QImage filterDot = filter->itemIcon(prodEntry).pixmap(12, 12).toImage();
    EXPECT_EQ(filterDot.pixelColor(6, 6), QColor(255, 0, 0)); // low 24 bits, drawn opaque

    // Group column: the group's colour with its alpha, or "默认" in the primary colour.
    const int inProd = rowOf(page, QStringLiteral("in-prod"));
    const int orphan = rowOf(page, QStringLiteral("orphan"));
    QTableWidgetItem* prodCell = page.table()->item(inProd, view::HostsPage::GroupColumn);
    EXPECT_EQ(prodCell->text(), QStringLiteral("prod"));
    EXPECT_EQ(prodCell->icon().pixmap(10, 10).toImage().pixelColor(5, 5).alpha(), 128);
    QTableWidgetItem* orphanCell = page.table()->item(orphan, view::HostsPage::GroupColumn);
    EXPECT_EQ(orphanCell->text(), QStringLiteral("默认"));
    EXPECT_EQ(orphanCell->icon().pixmap(10, 10).toImage().pixelColor(5, 5), QColor(0x2B, 0x64, 0xF6));

    // A group without hosts: only the header row, no empty-state picture.
    filter->setCurrentIndex(filter->findData(empty.id));
    emit filter->activated(filter->currentIndex());
    EXPECT_EQ(logic().state.groupFilter.value(), empty.id);
    EXPECT_EQ(page.table()->rowCount(), 0);
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 3 台主机"));
    // The default group's hosts show only under "all".
    emit filter->activated(filter->findData(prod.id));
    EXPECT_EQ(names(page), QStringList{QStringLiteral("in-prod")});
    emit filter->activated(0);
    EXPECT_EQ(page.table()->rowCount(), 3);

    // Deleting a group keeps its hosts, now under "默认", and drops its filter entry.
    ASSERT_TRUE(core::GroupServiceLogic::instance().deleteGroup(prod.id).ok());
    EXPECT_EQ(filter->count(), 2);
    EXPECT_EQ(page.table()->item(rowOf(page, QStringLiteral("in-prod")), view::HostsPage::GroupColumn)->text(),
              QStringLiteral("默认"));
}

TEST_F(HostsPageTest, AnEmptyCatalogueShowsTheEmptyStateUntilAHostArrives)
{
    view::HostsPage page;
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 0 台主机"));
    addHost(QStringLiteral("first"));
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.table()->rowCount(), 1);
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 1 台主机"));
}

TEST_F(HostsPageTest, BatchConnectOpensTickedHostsInTickOrderAndClearsTheTicks)
{
    addHost(QStringLiteral("alpha"));
    addHost(QStringLiteral("beta"));
    const core::HostModel gone = addHost(QStringLiteral("gamma"));
    view::HostsPage page;
    page.resize(1200, 700);
    page.show();
    EXPECT_TRUE(page.batchButton()->isHidden());

    QTest::mouseClick(checkBox(page, rowOf(page, QStringLiteral("beta"))), Qt::LeftButton);
    QTest::mouseClick(checkBox(page, rowOf(page, QStringLiteral("gamma"))), Qt::LeftButton);
    QTest::mouseClick(checkBox(page, rowOf(page, QStringLiteral("alpha"))), Qt::LeftButton);
    // Ticking a box opens nothing.
    EXPECT_TRUE(view::TermLogic::sessions().state.terms.isEmpty());
    EXPECT_EQ(logic().state.selectedHosts.value().size(), 3);
    EXPECT_FALSE(page.batchButton()->isHidden());
    // A ticked host deleted meanwhile is skipped.
    ASSERT_TRUE(core::HostServiceLogic::instance().deleteHost(gone.id).ok());

    QTest::mouseClick(page.batchButton(), Qt::LeftButton);
    EXPECT_EQ(openedHostNames(), (QStringList{QStringLiteral("beta"), QStringLiteral("alpha")}));
    EXPECT_TRUE(logic().state.selectedHosts.value().isEmpty());
    EXPECT_TRUE(page.batchButton()->isHidden());
    for (int r = 0; r < page.table()->rowCount(); ++r)
        EXPECT_FALSE(checkBox(page, r)->isChecked());
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/term"));
}

TEST_F(HostsPageTest, ClicksOnARowOpenItButTheCheckBoxAndActionsDoNot)
{
    addHost(QStringLiteral("only"));
    view::HostsPage page;
    page.resize(1200, 700);
    page.show();
    QTableWidget* table = page.table();
    auto centre = [&](int column) { return table->visualItemRect(table->item(0, column)).center(); };

    QTest::mouseClick(checkBox(page, 0), Qt::LeftButton);
    EXPECT_EQ(logic().state.selectedHosts.value().size(), 1);
    // Beside the edit and delete buttons.
    QWidget* actions = table->cellWidget(0, view::HostsPage::ActionsColumn);
    QTest::mouseClick(actions, Qt::LeftButton, {}, QPoint(actions->width() - 4, actions->height() / 2));
    EXPECT_TRUE(view::TermLogic::sessions().state.terms.isEmpty());
    // On the name beside the check box (a click through the cell's widget).
    QWidget* nameCell = table->cellWidget(0, view::HostsPage::NameColumn);
    QTest::mouseClick(nameCell, Qt::LeftButton, {}, QPoint(nameCell->width() - 20, nameCell->height() / 2));
    EXPECT_EQ(view::TermLogic::sessions().state.terms.size(), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(view::HostsPage::RemarkColumn));
    EXPECT_EQ(view::TermLogic::sessions().state.terms.size(), 2);
}

TEST_F(HostsPageTest, TheEyeHidesAddressesAndTheRefreshIconPingsAgain)
{
    addHost(QStringLiteral("a"), QStringLiteral("127.0.0.1"));
    addHost(QStringLiteral("b"), QStringLiteral("127.0.0.1")); // shares the result
    view::HostsPage page;
    page.resize(1200, 700);
    page.show();
    QTableWidget* table = page.table();
    EXPECT_EQ(table->item(0, view::HostsPage::AddressColumn)->text(), QStringLiteral("127.0.0.1"));
    QTest::mouseClick(page.header()->viewport(), Qt::LeftButton, {},
                      page.header()->iconRect(view::HostsPage::AddressColumn).center());
    EXPECT_TRUE(logic().state.hideAddresses.value());
    EXPECT_EQ(table->item(0, view::HostsPage::AddressColumn)->text(), QStringLiteral("***"));
    EXPECT_EQ(table->item(1, view::HostsPage::AddressColumn)->text(), QStringLiteral("***"));

    // One ping for the shared address; loopback answers within a millisecond: "-".
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().state.pingResults.value().contains(QStringLiteral("127.0.0.1")); }, 5000));
    EXPECT_GE(logic().state.pingResults.value().value(QStringLiteral("127.0.0.1")), 0);
    EXPECT_FALSE(logic().pinging(QStringLiteral("127.0.0.1")));

    // A stored value is shown with its band colour.
    logic().state.pingResults.set({{QStringLiteral("127.0.0.1"), 75}});
    QTableWidgetItem* ping = table->item(0, view::HostsPage::PingColumn);
    EXPECT_EQ(ping->text(), QStringLiteral("75 ms"));
    EXPECT_EQ(ping->foreground().color(), view::hostsPingLook(75).color);

    QTest::mouseClick(page.header()->viewport(), Qt::LeftButton, {},
                      page.header()->iconRect(view::HostsPage::PingColumn).center());
    EXPECT_FALSE(logic().state.pingResults.value().contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(logic().pinging(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(ping->text(), QStringLiteral("-"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().state.pingResults.value().contains(QStringLiteral("127.0.0.1")); }, 5000));
}

TEST_F(HostsPageTest, AFailedPingStoresNothingAndIsTriedAgainOnTheNextRebuild)
{
    // Inside a network of the test's own, where the loopback never answers.
    if (!test::insideIsolatedNetwork()) {
        test::runInIsolatedNetwork();
        return;
    }
    const QString silent = QStringLiteral("127.0.0.1");
    addHost(QStringLiteral("nowhere"), QStringLiteral("no-such-host.invalid"));
    addHost(QStringLiteral("silent"), silent);
    view::HostsPage page;
    const QString bad = QStringLiteral("no-such-host.invalid");
    ASSERT_TRUE(logic().pinging(bad));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic().pinging(bad); }, 5000));
    EXPECT_FALSE(logic().state.pingResults.value().contains(bad));
    // No reply stores -1 and shows "-".
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().state.pingResults.value().contains(silent); }, 5000));
    EXPECT_EQ(logic().state.pingResults.value().value(silent), -1);
    EXPECT_EQ(page.table()->item(rowOf(page, QStringLiteral("silent")), view::HostsPage::PingColumn)->text(),
              QStringLiteral("-"));
    // Any rebuild (here a search) tries the failed address again, not the answered one.
    page.searchField()->setText(QStringLiteral("n"));
    EXPECT_TRUE(logic().pinging(bad));
    EXPECT_FALSE(logic().pinging(silent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic().pinging(bad); }, 5000));
}

TEST(PingBands, HostsListAndJumpChooserColourBands)
{
    const QColor green = view::hostsPingLook(30).color;
    const QColor orange = view::hostsPingLook(80).color;
    const QColor red = view::hostsPingLook(500).color;
    EXPECT_NE(green, orange);
    EXPECT_NE(orange, red);
    struct Case {
        int ms;
        const char* hostsText;
        QColor hostsColor;
        const char* jumpText;
        QColor jumpColor;
    };
    const Case cases[] = {
        {-1, "-", QColor(), "延迟: 超时", red},
        {0, "-", QColor(), "延迟: 0 ms", green},
        {1, "1 ms", green, "延迟: 1 ms", green},
        {60, "60 ms", green, "延迟: 60 ms", green},
        {61, "61 ms", orange, "延迟: 61 ms", orange},
        {100, "100 ms", orange, "延迟: 100 ms", orange},
        {101, "101 ms", red, "延迟: 101 ms", orange},
        {150, "150 ms", red, "延迟: 150 ms", orange},
        {151, "151 ms", red, "延迟: 151 ms", red},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view::hostsPingLook(c.ms).text, QString::fromUtf8(c.hostsText)) << c.ms;
        EXPECT_EQ(view::hostsPingLook(c.ms).color, c.hostsColor) << c.ms;
        EXPECT_EQ(view::jumpLatencyLook(c.ms).text, QString::fromUtf8(c.jumpText)) << c.ms;
        EXPECT_EQ(view::jumpLatencyLook(c.ms).color, c.jumpColor) << c.ms;
    }
}
