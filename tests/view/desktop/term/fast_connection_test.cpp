/*
 * Checks how hosts are split into recent and other ones, how a host becomes a badge, a title and a
 * subtitle, and how the panel filters and opens hosts. The list tests call static functions of
 * FastConnection on hosts built in memory, so they need neither a store nor a widget. The panel
 * test goes through the shared host service: two hosts are stored before the panel is built and a
 * third afterwards, and the rows are read back from the list's model. It ends by closing the
 * session it opened, because TermLogic is a shared instance.
 */
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/service_fixture.h"
#include "view/desktop/term/fast_connection/fast_connection.h"
#include "view/desktop/term/term_logic.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using view::FastConnection;

namespace {

// minutesAgo counts back from a fixed instant, so the order of hosts does not depend on the clock:
// a larger number is an older connection. Left out, lastConnection stays unset, which means never
// connected.
core::HostModel host(const QString& id, const QString& name, const QString& ip, std::optional<int> minutesAgo = {},
                     std::optional<QString> remark = {})
{
    core::HostModel h;
    h.id = id;
    h.name = name;
    h.ipAddress = ip;
    h.port = 1;
    // The panel test expects this name in the session key, behind the host's id.
    h.username = QStringLiteral("alice");
    h.remark = remark;
    if (minutesAgo)
        h.lastConnection = core::DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000LL - qint64(*minutesAgo) * 60'000);
    return h;
}

QStringList ids(const QList<core::HostModel>& hosts)
{
    QStringList out;
    for (const auto& h : hosts)
        out << h.id;
    return out;
}

// Twelve connected hosts (c0 newest … c11 oldest, stored in scrambled order)
// and two never connected.
QList<core::HostModel> catalogue()
{
    QList<core::HostModel> hosts;
    hosts << host(QStringLiteral("n1"), QStringLiteral("Never One"), QStringLiteral("192.168.1.5"));
    for (int i : {5, 11, 0, 7, 3, 9, 1, 10, 2, 6, 4, 8})
        hosts << host(QStringLiteral("c%1").arg(i), QStringLiteral("conn-%1").arg(i), QStringLiteral("10.0.0.%1").arg(i), i);
    // Has no name, so a search can find it only by its address or its remark.
    hosts << host(QStringLiteral("n2"), QString(), QStringLiteral("172.16.10.0"), {}, QStringLiteral("Build BOX"));
    return hosts;
}

} // namespace

TEST(FastConnectionLists, TheTenNewestAreRecentAndTheRestKeepCatalogueOrder)
{
    // Of twelve connected hosts, c10 and c11 are the oldest and miss the cut. c11 precedes c10 in
    // the expected result because it is stored first; sorting by time would swap them.
    const auto lists = FastConnection::buildLists(catalogue(), QString());
    EXPECT_EQ(ids(lists.recent), (QStringList{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}));
    // The two older connected hosts join the never-connected ones, in catalogue order.
    EXPECT_EQ(ids(lists.others), (QStringList{"n1", "c11", "c10", "n2"}));
}

TEST(FastConnectionLists, SearchFiltersBothListsWithoutRefillingTheRecentOne)
{
    // "CONN-1" shows the rule best: it matches conn-1, conn-10 and conn-11, yet only c1 is recent,
    // since the other two were already outside the newest ten. "10.0" also finds n2, through the
    // end of 172.16.10.0.
    struct Case {
        const char* query;
        QStringList recent;
        QStringList others;
    };
    const QList<Case> cases{
        // Addresses in both lists; the cut to ten happens before filtering.
        {"10.0", {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}, {"c11", "c10", "n2"}},
        {"  CONN-1 ", {"c1"}, {"c11", "c10"}},       // trimmed, case ignored, on the name
        {"box", {}, {"n2"}},                         // the remark counts
        {"192.168", {}, {"n1"}},
        {"nothing-like-this", {}, {}},
    };
    for (const Case& c : cases) {
        const auto lists = FastConnection::buildLists(catalogue(), QString::fromLatin1(c.query));
        // The query is added to the message so that a failure names its case.
        EXPECT_EQ(ids(lists.recent), c.recent) << c.query;
        EXPECT_EQ(ids(lists.others), c.others) << c.query;
    }
}

TEST(FastConnectionLists, RowTextsForNamedUnnamedAndNeverConnectedHosts)
{
    core::HostModel named = host(QStringLiteral("a"), QStringLiteral("web"), QStringLiteral("10.1.1.1"));
    // Year 987 shows that the year is not padded to four digits while month, day, hour and minute
    // take two. The time is built as local time, matching the expected 05:06.
    named.lastConnection = core::DateTime::fromMillisecondsSinceEpoch(QDateTime(QDate(987, 3, 4), QTime(5, 6)).toMSecsSinceEpoch());
    EXPECT_EQ(FastConnection::rowBadge(named), QStringLiteral("W"));
    EXPECT_EQ(FastConnection::rowTitle(named), QStringLiteral("web"));
    EXPECT_EQ(FastConnection::rowSubtitle(named), QStringLiteral("IP: 10.1.1.1｜987-03-04 05:06"));
    const core::HostModel unnamed = host(QStringLiteral("b"), QString(), QStringLiteral("10.2.2.2"));
    EXPECT_EQ(FastConnection::rowBadge(unnamed), QStringLiteral("?"));
    EXPECT_EQ(FastConnection::rowTitle(unnamed), QStringLiteral("10.2.2.2"));
    EXPECT_EQ(FastConnection::rowSubtitle(unnamed), QStringLiteral("IP: 10.2.2.2｜无记录"));
}

class FastConnectionPanel : public orvane::test::ServiceFixture {};

TEST_F(FastConnectionPanel, TitlesRowsSearchAndOpeningAHost)
{
    auto& service = core::HostServiceLogic::instance();
    core::HostModel recent = host(QStringLiteral("r"), QStringLiteral("recent"), QStringLiteral("10.0.0.1"), 1);
    core::HostModel other = host(QStringLiteral("o"), QStringLiteral("other"), QStringLiteral("127.9.9.9"));
    ASSERT_TRUE(service.addHost(recent).ok());
    ASSERT_TRUE(service.addHost(other).ok());
    FastConnection panel;
    // Reads the model anew on each call, so the same helper serves before and after every change.
    auto texts = [&] {
        QStringList out;
        const QAbstractItemModel* rows = panel.list()->model();
        for (int i = 0; i < rows->rowCount(); ++i)
            out << rows->index(i, 0).data().toString();
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{"最近连接", "recent", "全部主机", "other"}));
    // The titles cannot be chosen.
    EXPECT_EQ(panel.list()->model()->flags(panel.list()->model()->index(0, 0)), Qt::NoItemFlags);

    // Typing filters; the list follows the host service too.
    QTest::keyClicks(panel.searchField(), QStringLiteral("127.9"));
    EXPECT_EQ(panel.query.value(), QStringLiteral("127.9"));
    // A section without matches loses its title too.
    EXPECT_EQ(texts(), (QStringList{"全部主机", "other"}));
    core::HostModel added = host(QStringLiteral("x"), QStringLiteral("x-ray"), QStringLiteral("127.9.0.1"));
    ASSERT_TRUE(service.addHost(added).ok());
    EXPECT_EQ(texts(), (QStringList{"全部主机", "other", "x-ray"}));
    panel.searchField()->clear();
    EXPECT_EQ(panel.query.value(), QString());

    // Enter on a row opens it in the main pane.
    view::TermLogic& logic = view::TermLogic::instance();
    panel.searchField()->setText(QStringLiteral("x-ray"));
    // Row 0 is a title that cannot be chosen, so Down has to land on the host beneath it for Enter
    // to open anything.
    QTest::keyClick(panel.searchField(), Qt::Key_Down);
    QTest::keyClick(panel.list(), Qt::Key_Return);
    ASSERT_EQ(logic.sessions().state.terms.size(), 1);
    // Only the end of the key is compared: the host's id and user name, "x" and "alice".
    EXPECT_TRUE(logic.sessions().state.terms.at(0).endsWith(QStringLiteral("&&x_alice")));
    EXPECT_TRUE(logic.sessions().state.splitTerms.isEmpty());
    logic.sessions().close(logic.sessions().state.terms.at(0));
}
