/*
 * Drives the hosts page through its real widgets and services. Each page test stores hosts or
 * groups through the fixture, acts on the page's search field, filter, table or header, and reads
 * the outcome from the page's model and from the state of the logic singletons. That state is
 * shared between pages, so two pages alive at once show the same search, results and catalogue.
 * Pings finish later, so tests wait on the state with a timeout instead of reading it straight
 * away. The last test needs no page and checks only how a ping time turns into text and colour.
 */
#include "view/desktop/hosts/hosts_page.h"

#include "hosts_test_support.h"
#include "support/isolated_network.h"
#include "view/desktop/hosts/host_list_model.h"
#include "view/desktop/hosts/hosts_header.h"
#include "view/desktop/hosts/hosts_table_view.h"
#include "view/desktop/hosts/ping_bands.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/term_logic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orvane;
using Column = view::HostListModel::Column;
using Part = view::HostsRowDelegate::Part;

namespace {

// Rows are addressed by their current position in the page's model, so a row number is only good
// until a search, filter or catalogue change rearranges the list. Look it up again with rowOf()
// after such a change.
class HostsPageTest : public test::HostsFixture {
protected:
    view::HostsLogic& logic() { return view::HostsLogic::instance(); }

    static QModelIndex cell(const view::HostsPage& page, int row, int column)
    {
        return page.rows()->index(row, column);
    }

    static QString text(const view::HostsPage& page, int row, int column)
    {
        return cell(page, row, column).data().toString();
    }

    // The names come in display order, so comparing the result with a list checks the order as
    // well as which hosts are shown.
    static QStringList names(const view::HostsPage& page)
    {
        QStringList shown;
        for (int r = 0; r < page.rows()->rowCount(); ++r)
            shown << text(page, r, Column::NameColumn);
        return shown;
    }

    static bool ticked(const view::HostsPage& page, int row)
    {
        return cell(page, row, Column::NameColumn).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    }

    /// Clicks `part` of a cell as the pointer would.
    static void click(const view::HostsPage& page, int row, int column, Part part)
    {
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the table. The page needs a size and a layout first, so callers resize and
        // show it before clicking.
        view::HostsTableView* table = page.table();
        const QRect rect = table->visualRect(cell(page, row, column));
        // Part::Row has no rectangle of its own here: a point 8 pixels inside the right edge
        // stands for it, clear of the check box and the action icons. Other parts are hit at their
        // centre.
        const QPoint at = part == Part::Row ? QPoint(rect.right() - 8, rect.center().y())
                                            : view::HostsRowDelegate::partRect(rect, part).center();
        // Confirms that the chosen point really belongs to the wanted part, so a layout change
        // shows up here and not as a puzzling click result. A failed ASSERT leaves only this
        // helper; the calling test runs on.
        ASSERT_EQ(view::HostsRowDelegate::hitTest(rect, column, at), part);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    }

    // Recovers host names from the session keys, in the order the sessions were opened. The host
    // id sits between "&&" and the next underscore: "x&&h7_2" gives "h7_2", then "h7". The host
    // must still be in the store, as its name is read from there.
    static QStringList openedHostNames()
    {
        QStringList opened;
        for (const QString& key : view::TermLogic::sessions().state.terms)
            opened << core::HostServiceLogic::instance().getHostById(key.section(QStringLiteral("&&"), 1).section(
                                                                        QLatin1Char('_'), 0, 0))->name;
        return opened;
    }

    // Gives -1 for a name that is not shown and the first match for a repeated one, so tests use
    // distinct names.
    static int rowOf(const view::HostsPage& page, const QString& name)
    {
        return int(names(page).indexOf(name));
    }
};

} // namespace

TEST_F(HostsPageTest, SearchIgnoresSurroundingBlanksAndTheCountLineCountsEveryHost)
{
    // web-1 is stored first but has order 2, while db has order 1. A search matching both must
    // therefore list db first, which insertion order would not give.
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
    // One page takes all the searches in turn, so each case also checks that the previous filter
    // is fully replaced.
    for (const Case& c : cases) {
        page.searchField()->setText(QString::fromUtf8(c.typed));
        // The keyword in the state is trimmed, while the field keeps what was typed.
        EXPECT_EQ(logic().state.keyword.value(), QString::fromUtf8(c.typed).trimmed());
        QStringList shown = names(page);
        // cache has no order value, so its place in the unfiltered list is left open: both sides
        // are compared alphabetically. The filtered cases keep the page's own order.
        if (QString::fromUtf8(c.typed).isEmpty())
            shown.sort();
        EXPECT_EQ(shown, c.expected) << c.typed;
        EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 3 台主机")) << c.typed;
    }

    // The search text and filter outlive the page.
    page.searchField()->setText(QStringLiteral(" db "));
    view::HostsPage again;
    // The raw text comes back with its blanks, although matching uses the trimmed "db".
    EXPECT_EQ(again.searchField()->text(), QStringLiteral(" db "));
    EXPECT_EQ(names(again), QStringList{QStringLiteral("db")});
}

TEST_F(HostsPageTest, GroupFilterAndGroupColumnFollowTheGroups)
{
    // Colours are eight hex digits with alpha first: 80FF0000 is pure red with alpha 0x80, that is
    // 128. The filter dot and the column dot below treat that alpha differently.
    const core::GroupModel prod = addGroup(QStringLiteral("prod"), QStringLiteral("80FF0000"));
    const core::GroupModel empty = addGroup(QStringLiteral("empty"), QStringLiteral("FF00FF00"));
    addHost(QStringLiteral("in-prod"), QStringLiteral("127.0.0.1"), prod.id);
    // The group id matches no stored group, which must lead to the default look and not to a blank
    // cell.
    addHost(QStringLiteral("orphan"), QStringLiteral("127.0.0.2"), QStringLiteral("deleted-group-id"));
    addHost(QStringLiteral("plain"), QStringLiteral("127.0.0.3"));
    view::HostsPage page;
    page.resize(1200, 700);

    // Filter entries: "all" first, then one per group with an opaque dot.
    QComboBox* filter = page.groupFilter();
    // Three entries are "all", prod and empty. The default group gets none, although a host
    // belongs to it.
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemData(0).toString(), QStringLiteral("all"));
    EXPECT_EQ(filter->itemText(0), QStringLiteral("全部分组"));
    const int prodEntry = filter->findData(prod.id);
    // findData() gives -1 for a missing entry and 0 would be "all", so only a positive index is a
    // group's own entry.
    ASSERT_GT(prodEntry, 0);
    const QImage filterDot = filter->itemIcon(prodEntry).pixmap(12, 12).toImage();
    EXPECT_EQ(filterDot.pixelColor(6, 6), QColor(255, 0, 0)); // low 24 bits, drawn opaque

    // Group column: the group's colour with its alpha, or "默认" in the primary colour.
    const int inProd = rowOf(page, QStringLiteral("in-prod"));
    const int orphan = rowOf(page, QStringLiteral("orphan"));
    auto dot = [&](int row) {
        return cell(page, row, Column::GroupColumn).data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    EXPECT_EQ(text(page, inProd, Column::GroupColumn), QStringLiteral("prod"));
    const QImage prodDot = dot(inProd);
    // Only the alpha is checked at the centre of the dot, away from its smoothed edge: 0x80
    // survives as 128 here, while the filter's dot above is opaque.
    EXPECT_EQ(prodDot.pixelColor(prodDot.width() / 2, prodDot.height() / 2).alpha(), 128);
    EXPECT_EQ(text(page, orphan, Column::GroupColumn), QStringLiteral("默认"));
    const QImage orphanDot = dot(orphan);
    EXPECT_EQ(orphanDot.pixelColor(orphanDot.width() / 2, orphanDot.height() / 2), QColor(0x2B, 0x64, 0xF6));

    // A group without hosts: only the header row, no empty-state picture.
    filter->setCurrentIndex(filter->findData(empty.id));
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it to stand in for one.
    emit filter->activated(filter->currentIndex());
    EXPECT_EQ(logic().state.groupFilter.value(), empty.id);
    EXPECT_EQ(page.rows()->rowCount(), 0);
    // The empty state depends on the catalogue having no hosts, not on the filter leaving no rows.
    // The count line likewise still reports all three.
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 3 台主机"));
    // The default group's hosts show only under "all".
    emit filter->activated(filter->findData(prod.id));
    EXPECT_EQ(names(page), QStringList{QStringLiteral("in-prod")});
    emit filter->activated(0);
    EXPECT_EQ(page.rows()->rowCount(), 3);

    // Deleting a group keeps its hosts, now under "默认", and drops its filter entry.
    ASSERT_TRUE(core::GroupServiceLogic::instance().deleteGroup(prod.id).ok());
    // Nothing refreshes the page by hand: it has to follow the group store on its own, dropping
    // from three entries to two.
    EXPECT_EQ(filter->count(), 2);
    EXPECT_EQ(text(page, rowOf(page, QStringLiteral("in-prod")), Column::GroupColumn), QStringLiteral("默认"));
}

TEST_F(HostsPageTest, AnEmptyCatalogueShowsTheEmptyStateUntilAHostArrives)
{
    view::HostsPage page;
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("当前共 0 台主机"));
    // The page already exists when the host is stored, so the three checks after this pass only if
    // it listens to the catalogue. A page built afterwards would prove nothing about that.
    addHost(QStringLiteral("first"));
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.rows()->rowCount(), 1);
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
    // isHidden() reads the widget's own hide flag, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(page.batchButton()->isHidden());

    // The tick order beta, gamma, alpha differs from both the stored and the alphabetical order.
    // With gamma deleted, only beta before alpha proves that tick order decides.
    for (const char* name : {"beta", "gamma", "alpha"})
        click(page, rowOf(page, QString::fromLatin1(name)), Column::NameColumn, Part::CheckBox);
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
    for (int r = 0; r < page.rows()->rowCount(); ++r)
        EXPECT_FALSE(ticked(page, r));
    // Connecting also leaves the hosts list: the route moves to the terminal screen.
    EXPECT_EQ(view::IndexLogic::instance().state.currentRoute.value(), QStringLiteral("/term"));
}

TEST_F(HostsPageTest, ClicksOnARowOpenItButTheCheckBoxAndActionsDoNot)
{
    addHost(QStringLiteral("only"));
    view::HostsPage page;
    page.resize(1200, 700);
    page.show();

    click(page, 0, Column::NameColumn, Part::CheckBox);
    EXPECT_EQ(logic().state.selectedHosts.value().size(), 1);
    EXPECT_TRUE(ticked(page, 0));
    // Space on the current row unticks it; nothing opens.
    page.table()->setFocus();
    // The current cell is in the remark column, so Space must act on the row's check box from a
    // column that does not hold it.
    page.table()->setCurrentIndex(cell(page, 0, Column::RemarkColumn));
    QTest::keyClick(page.table(), Qt::Key_Space);
    EXPECT_FALSE(ticked(page, 0));
    // Beside the edit and delete icons.
    click(page, 0, Column::ActionsColumn, Part::Row);
    // Covers the tick, the Space key and the click between the icons together: none of the three
    // may have opened a session.
    EXPECT_TRUE(view::TermLogic::sessions().state.terms.isEmpty());
    // On the name beside the check box, on another column, and Enter.
    click(page, 0, Column::NameColumn, Part::Row);
    // The count climbs by one with each opening below, so opening the same host again adds a
    // session and does not reuse the earlier one.
    EXPECT_EQ(view::TermLogic::sessions().state.terms.size(), 1);
    click(page, 0, Column::RemarkColumn, Part::Row);
    EXPECT_EQ(view::TermLogic::sessions().state.terms.size(), 2);
    // Enter acts on the current row, which is row 0, the only one.
    QTest::keyClick(page.table(), Qt::Key_Return);
    EXPECT_EQ(view::TermLogic::sessions().state.terms.size(), 3);
}

TEST_F(HostsPageTest, TheListPaintsItsRowsAndCreatesNoWidgetPerRow)
{
    addHost(QStringLiteral("first"));
    view::HostsPage small;
    small.resize(1200, 700);
    small.show();
    // The widget count with one host is the baseline. Had rows widgets of their own, 300 more
    // hosts would raise it.
    const qsizetype widgetsForOne = small.findChildren<QWidget*>().size();

    for (int i = 0; i < 300; ++i)
        addHost(QStringLiteral("host-%1").arg(i), QStringLiteral("127.0.%1.%2").arg(i / 250).arg(i % 250 + 1));
    view::HostsPage large;
    large.resize(1200, 700);
    large.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&large));
    EXPECT_EQ(large.rows()->rowCount(), 301);
    EXPECT_EQ(large.findChildren<QWidget*>().size(), widgetsForOne);
    // The page that was open before the hosts arrived follows them, still without new widgets.
    EXPECT_EQ(small.rows()->rowCount(), 301);
    EXPECT_EQ(small.findChildren<QWidget*>().size(), widgetsForOne);
}

TEST_F(HostsPageTest, OnlyTheRowsOnScreenArePingedAFewBatchesAtATime)
{
    constexpr int hosts = 600;
    for (int i = 0; i < hosts; ++i)
        addHost(QStringLiteral("h%1").arg(i, 4, 10, QLatin1Char('0')),
                QStringLiteral("127.1.%1.%2").arg(i / 200).arg(i % 200 + 1), QStringLiteral("default"), std::nullopt, i);
    view::HostsPage page;
    page.resize(1200, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Walks every row, not only those on screen, so a ping started for a far row would be counted
    // too.
    auto pingingCount = [&] {
        int n = 0;
        for (int r = 0; r < page.rows()->rowCount(); ++r)
            n += logic().pinging(cell(page, r, 0).data(view::HostListModel::AddressRole).toString()) ? 1 : 0;
        return n;
    };
    // Both ends are inclusive, and the argument adds a margin of rows beyond the visible ones. The
    // two assertions after this make sure there is a range and that it stops well short of the
    // end.
    const auto [first, last] = page.table()->shownRows(20);
    ASSERT_GT(last, first);
    ASSERT_LT(last, hosts - 100);
    const QString firstAddress = cell(page, 0, 0).data(view::HostListModel::AddressRole).toString();
    // Accepts a ping under way or already answered, since a loopback ping can finish between two
    // polls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().pinging(firstAddress) || logic().state.pingResults.value().contains(firstAddress); }, 2000));
    EXPECT_LE(pingingCount(), view::HostsLogic::pingBatchSize * view::HostsLogic::pingBatchesInFlight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pingingCount() == 0; }, 20000));
    // Every row on screen (and the margin) has its result, rows far below none.
    const QHash<QString, int> results = logic().state.pingResults.value();
    for (int r = first; r <= last; ++r)
        EXPECT_TRUE(results.contains(cell(page, r, 0).data(view::HostListModel::AddressRole).toString())) << r;
    // Equality is the real check: every shown row has a result, so one more would mean a ping
    // outside the range. The +1 is for the inclusive end.
    EXPECT_EQ(results.size(), last - first + 1);
    const QString bottom = cell(page, hosts - 1, 0).data(view::HostListModel::AddressRole).toString();
    EXPECT_FALSE(results.contains(bottom));
    EXPECT_EQ(text(page, first, Column::PingColumn), view::hostsPingLook(results.value(firstAddress)).text);

    // Scrolling to the end pings the rows that come into view.
    page.table()->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().state.pingResults.value().contains(bottom); }, 20000));

    // A search shows its rows from the top, wherever the current row was.
    page.table()->setFocus();
    page.table()->setCurrentIndex(cell(page, hosts - 1, Column::RemarkColumn));
    page.searchField()->setText(QStringLiteral("h05"));
    // "h05" fits h0500 to h0599, hence 100 rows. A name such as h0050 does not contain it.
    EXPECT_EQ(page.rows()->rowCount(), 100);
    // rowAt(0) asks which row lies at the top of the viewport. Row 0 there means the list did not
    // stay scrolled to the old current row.
    EXPECT_EQ(page.table()->rowAt(0), 0);
}

TEST_F(HostsPageTest, TheEyeHidesAddressesAndTheRefreshIconPingsAgain)
{
    addHost(QStringLiteral("a"), QStringLiteral("127.0.0.1"));
    addHost(QStringLiteral("b"), QStringLiteral("127.0.0.1")); // shares the result
    view::HostsPage page;
    page.resize(1200, 700);
    page.show();
    EXPECT_EQ(text(page, 0, Column::AddressColumn), QStringLiteral("127.0.0.1"));
    QTest::mouseClick(page.header()->viewport(), Qt::LeftButton, {},
                      page.header()->iconRect(Column::AddressColumn).center());
    EXPECT_TRUE(logic().state.hideAddresses.value());
    // Only the shown text is masked; the ping below still goes to the real address.
    EXPECT_EQ(text(page, 0, Column::AddressColumn), QStringLiteral("***"));
    EXPECT_EQ(text(page, 1, Column::AddressColumn), QStringLiteral("***"));

    // One ping for the shared address; loopback answers within a millisecond: "-".
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().state.pingResults.value().contains(QStringLiteral("127.0.0.1")); }, 5000));
    // The stored value is checked and not the text, because 0 (answered in under a millisecond)
    // and -1 (no reply) both appear as "-".
    EXPECT_GE(logic().state.pingResults.value().value(QStringLiteral("127.0.0.1")), 0);
    EXPECT_FALSE(logic().pinging(QStringLiteral("127.0.0.1")));

    // A stored value is shown with its band colour.
    logic().state.pingResults.set({{QStringLiteral("127.0.0.1"), 75}});
    const QModelIndex ping = cell(page, 0, Column::PingColumn);
    EXPECT_EQ(ping.data().toString(), QStringLiteral("75 ms"));
    EXPECT_EQ(ping.data(Qt::ForegroundRole).value<QColor>(), view::hostsPingLook(75).color);

    QTest::mouseClick(page.header()->viewport(), Qt::LeftButton, {},
                      page.header()->iconRect(Column::PingColumn).center());
    // The old result is gone as soon as the click returns, before the new ping has an answer, so
    // the cell falls back to "-" at once.
    EXPECT_FALSE(logic().state.pingResults.value().contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(ping.data().toString(), QStringLiteral("-"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().pinging(QStringLiteral("127.0.0.1")); }, 2000));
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
    // The "invalid" top-level domain is reserved and never resolves, so this ping fails at the
    // name lookup, whereas the other host resolves but gets no reply.
    addHost(QStringLiteral("nowhere"), QStringLiteral("no-such-host.invalid"));
    addHost(QStringLiteral("silent"), silent);
    view::HostsPage page;
    const QString bad = QStringLiteral("no-such-host.invalid");
    // Waiting for the start comes first. Waiting only for "not pinging" could succeed before the
    // ping had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().pinging(bad); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic().pinging(bad); }, 5000));
    // A failed lookup leaves no entry, while silence stores -1. That entry is what makes an
    // address count as answered, so only the failed one is tried again below.
    EXPECT_FALSE(logic().state.pingResults.value().contains(bad));
    // No reply stores -1 and shows "-".
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().state.pingResults.value().contains(silent); }, 5000));
    EXPECT_EQ(logic().state.pingResults.value().value(silent), -1);
    EXPECT_EQ(text(page, rowOf(page, QStringLiteral("silent")), Column::PingColumn), QStringLiteral("-"));
    // Showing the rows again (here after a search) tries the failed address again, not the answered one.
    page.searchField()->setText(QStringLiteral("n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic().pinging(bad); }, 2000));
    EXPECT_FALSE(logic().pinging(silent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic().pinging(bad); }, 5000));
}

TEST(PingBands, HostsListAndJumpChooserColourBands)
{
    // One value from inside each hosts band supplies the colours for the table, so the test fixes
    // the limits and not the exact shades.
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
    // Values sit on both sides of each limit. Hosts turn orange after 60 and red after 100; the
    // jump chooser turns orange after 60 but red only after 150, so 101 to 150 is red in one and
    // orange in the other. Zero is a real time for the chooser, yet has no text or colour in the
    // hosts list.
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
