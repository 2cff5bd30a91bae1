/*
 * Checks the chain of jump hosts from its list arithmetic up to the chooser widget. The chain is a
 * list of host ids in the add form's state; the chooser shows those ids that still name a stored
 * host, so a position on screen and a position in the chain can differ. Taps, removals and direct
 * writes to the state all end in that one list, and the tests compare it with what is shown.
 * Latencies are kept by host id and arrive later, so tests wait for them.
 */
#include "view/desktop/hosts/add/jump/jump_host_chooser.h"

#include "hosts_test_support.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/jump/jump_chain.h"
#include "view/desktop/hosts/add/jump/jump_chain_list.h"
#include "view/desktop/hosts/add/jump/jump_hop_delegate.h"
#include "view/desktop/hosts/ping_bands.h"
#include "view/desktop/term/term_wiring.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace orvane;

namespace {

// Makes one id of each letter, so a whole chain and its expected order can be written as a short
// string: "abc" becomes the ids a, b and c.
QStringList ids(const char* letters)
{
    QStringList out;
    for (const char* c = letters; *c; ++c)
        out << QString(QLatin1Char(*c));
    return out;
}

// chain() is the full list of ids in the state, while chainNames() reads only the hops on screen.
// They differ in length when an id names no host.
class JumpChooserTest : public test::HostsFixture {
protected:
    view::AddLogic& logic() { return view::AddLogic::instance(); }
    QStringList chain() { return logic().state.jumpHostIds.value(); }

    static QStringList chainNames(const view::JumpHostChooser& chooser)
    {
        QStringList names;
        for (int i = 0; i < chooser.chainList()->count(); ++i)
            names << chooser.chainList()->item(i)->text();
        return names;
    }

    // Searches the filtered candidates, so a host hidden by the search text gives -1 just like an
    // unknown one.
    static int candidateRow(const view::JumpHostChooser& chooser, const QString& name)
    {
        const QAbstractItemModel* model = chooser.candidateList()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->index(i, 0).data().toString() == name)
                return i;
        }
        return -1;
    }

    static void tap(view::JumpHostChooser& chooser, const QString& name)
    {
        QListView* list = chooser.candidateList();
        const int row = candidateRow(chooser, name);
        ASSERT_GE(row, 0) << name.toStdString();
        // The click needs the row's laid-out rectangle, so the chooser has to be shown before
        // anything is tapped.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
};

} // namespace

TEST(JumpChain, DroppingMovesTheEntryByTheGapArithmetic)
{
    struct Case {
        int from;
        int to;
        const char* expected;
    };
    // `to` numbers the gaps of the list before the move, 0 to 4 for four entries. Taking the entry
    // out shifts later gaps down by one: for 0 to 2, "a" leaves "bcd" and goes in at 1, giving
    // "bacd". Moving up needs no shift, as 3 to 0 shows. A bad index on either side leaves the
    // chain as it was.
    const Case cases[] = {
        {0, 2, "bacd"}, {0, 4, "bcda"}, {3, 0, "dabc"}, {2, 1, "acbd"},
        {1, 1, "abcd"}, {1, 2, "abcd"}, // dropped on its own gaps: unchanged
        {-1, 2, "abcd"}, {4, 0, "abcd"}, {0, 5, "abcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view::moveChainEntry(ids("abcd"), c.from, c.to), ids(c.expected)) << c.from << "->" << c.to;
}

TEST(JumpChain, HiddenIdsKeepTheirPlaceAndStillCount)
{
    // "x" names no host: shown are a, b, c at chain positions 0, 2, 3.
    QList<core::HostModel> hosts;
    for (const char* id : {"a", "b", "c"}) {
        core::HostModel h;
        h.id = QString::fromLatin1(id);
        hosts << h;
    }
    const QStringList chain = ids("axbc");
    const QList<view::ShownHop> shown = view::shownHops(chain, hosts);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].chainIndex, 2);
    // Positions here count shown hops and are translated to chain positions first. Shown hop 2 is
    // c at chain index 3, and gap 0 is the chain's start, so "axbc" becomes "caxb" with x still
    // between a and b.
    EXPECT_EQ(view::moveShownHop(chain, shown, 2, 0), ids("caxb"));
    EXPECT_EQ(view::moveShownHop(chain, shown, 0, 3), ids("xbca"));
    // Gap 2 lies before c, at chain index 3. Taking a out leaves "xbc" and moves that gap to 2,
    // hence "xbac".
    EXPECT_EQ(view::moveShownHop(chain, shown, 0, 2), ids("xbac"));

    EXPECT_EQ(view::jumpCountText(ids("abc")), QStringLiteral("    当前主机共 3 层跳板"));
    // Three are shown but the chain has four ids, and the text goes by the chain: the hidden x is
    // what brings on the delay warning.
    EXPECT_EQ(view::jumpCountText(chain), QStringLiteral("    当前主机共 4 层跳板, 请注意延迟!"));
    EXPECT_EQ(view::jumpCountText({}), QStringLiteral("    当前主机共 0 层跳板"));
}

TEST_F(JumpChooserTest, TappingCandidatesBuildsTheChainAndSearchFiltersThem)
{
    // The remarks "edge" and "Edge" differ only in case, so each spelling must find exactly one
    // host below.
    addHost(QStringLiteral("bastion"), QStringLiteral("127.0.0.1"), QStringLiteral("default"), QStringLiteral("edge"));
    addHost(QStringLiteral("inner"), QStringLiteral("127.0.1.1"));
    addHost(QStringLiteral("db"), QStringLiteral("127.0.2.1"), QStringLiteral("default"), QStringLiteral("Edge"));
    view::JumpHostChooser chooser(logic());
    chooser.resize(900, 600);
    chooser.show();
    EXPECT_EQ(chooser.candidates().size(), 3);

    tap(chooser, QStringLiteral("inner"));
    tap(chooser, QStringLiteral("bastion"));
    tap(chooser, QStringLiteral("inner")); // already in the chain: nothing changes
    EXPECT_EQ(chainNames(chooser), (QStringList{QStringLiteral("inner"), QStringLiteral("bastion")}));
    EXPECT_EQ(chain().size(), 2);
    const int inner = candidateRow(chooser, QStringLiteral("inner"));
    EXPECT_TRUE(chooser.candidateList()->model()->index(inner, 0).data(Qt::UserRole + 2).toBool()); // drawn as chosen

    struct Case {
        const char* text;
        int count;
    };
    // Hosts already in the chain remain candidates: the empty search brings back all three
    // although two are chosen.
    for (const Case c : {Case{"edge", 1}, Case{"127.0.", 3}, Case{"Edge", 1}, Case{"nothing", 0}, Case{"", 3}}) {
        chooser.searchField()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(chooser.candidates().size(), c.count) << c.text;
        // isVisible() is true only when the parents are shown too, so this relies on the show()
        // above.
        EXPECT_EQ(chooser.noCandidatesLabel()->isVisible(), c.count == 0) << c.text;
    }
}

TEST_F(JumpChooserTest, TheCountWarnsAboveThreeHopsAndCountsDeletedIds)
{
    QStringList all;
    for (int i = 0; i < 4; ++i)
        all << addHost(QStringLiteral("hop%1").arg(i), QStringLiteral("127.0.0.%1").arg(i + 1)).id;
    view::JumpHostChooser chooser(logic());
    // Three hops are the highest count without a warning; the fourth, added next, crosses the
    // limit.
    for (int i = 0; i < 3; ++i)
        chooser.addHop(all[i]);
    EXPECT_EQ(chooser.countLabel()->text(), QStringLiteral("    当前主机共 3 层跳板"));
    chooser.addHop(all[3]);
    EXPECT_EQ(chooser.countLabel()->text(), QStringLiteral("    当前主机共 4 层跳板, 请注意延迟!"));

    // A deleted host's id leaves the list but still counts.
    ASSERT_TRUE(core::HostServiceLogic::instance().deleteHost(all[1]).ok());
    EXPECT_EQ(chooser.chainList()->count(), 3);
    EXPECT_EQ(chain().size(), 4);
    EXPECT_EQ(chooser.countLabel()->text(), QStringLiteral("    当前主机共 4 层跳板, 请注意延迟!"));
    // Removing the last shown hop (through its close button) removes the right id.
    view::JumpChainList* list = chooser.chainList();
    chooser.resize(900, 700);
    chooser.show();
    // Shown item 2 is all[3], at chain index 3, because the deleted all[1] takes up a place
    // unseen. Using the shown position as the chain index would remove all[2] instead.
    const QRect last = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, view::JumpHopDelegate::closeRect(last).center());
    EXPECT_EQ(chain(), (QStringList{all[0], all[1], all[2]}));
    EXPECT_EQ(chooser.countLabel()->text(), QStringLiteral("    当前主机共 3 层跳板"));
}

TEST_F(JumpChooserTest, ANewHostEndsWithThePlaceholderAndAStoredOneWithItself)
{
    // The blanks around the address must not reach the end entry, which joins the trimmed address
    // and the port.
    logic().state.address.set(QStringLiteral(" 127.7.7.7 "));
    logic().state.port.set(QStringLiteral("2222"));
    {
        view::JumpHostChooser chooser(logic());
        QListWidgetItem* end = chooser.endList()->item(0);
        EXPECT_EQ(end->text(), QStringLiteral("当前主机"));
        EXPECT_EQ(end->data(view::JumpHopDelegate::AddressRole).toString(), QStringLiteral("IP: 127.7.7.7:2222"));
        EXPECT_EQ(end->data(view::JumpHopDelegate::LatencyRole).toString(), QStringLiteral("延迟: -"));
        // A host that is not stored yet is not pinged, so its latency stays "-" and never reads as
        // being measured.
        EXPECT_EQ(chooser.pingsStarted(), 0);
    }
    const core::HostModel self = addHost(QStringLiteral("self"), QStringLiteral("127.0.0.1"));
    // With an id set, the end entry comes from the stored host and not from the form's address and
    // port, and its ping starts when the chooser is built.
    logic().state.hostId.set(self.id);
    view::JumpHostChooser chooser(logic());
    QListWidgetItem* end = chooser.endList()->item(0);
    EXPECT_EQ(end->text(), QStringLiteral("self"));
    EXPECT_EQ(end->data(view::JumpHopDelegate::LatencyRole).toString(), QStringLiteral("延迟: 检测中..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.latencies().contains(self.id); }, 5000));
    // The measured time varies, so the expected text is worked out from the stored latency.
    EXPECT_EQ(chooser.endList()->item(0)->data(view::JumpHopDelegate::LatencyRole).toString(),
              view::jumpLatencyLook(chooser.latencies().value(self.id)).text);
}

TEST_F(JumpChooserTest, EachHopIsPingedOnceUntilItIsRemovedAndAddedAgain)
{
    const core::HostModel near = addHost(QStringLiteral("near"), QStringLiteral("127.0.0.1"));
    const core::HostModel lost = addHost(QStringLiteral("lost"), QStringLiteral("no-such-host.invalid"));
    view::JumpHostChooser chooser(logic());
    chooser.addHop(near.id);
    chooser.addHop(lost.id);
    // Pings are counted when they start, so the number is exact without waiting. The end entry
    // adds none.
    EXPECT_EQ(chooser.pingsStarted(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.latencies().size() == 2; }, 5000));
    EXPECT_GE(chooser.latencies().value(near.id), 0);
    // A failed name lookup is stored as -1 here and shown as a timeout, unlike on the hosts page,
    // where it leaves no result.
    EXPECT_EQ(chooser.latencies().value(lost.id), -1);
    EXPECT_EQ(chooser.chainList()->item(1)->data(view::JumpHopDelegate::LatencyRole).toString(),
              QStringLiteral("延迟: 超时"));

    // Rebuilds (a reorder, a search) do not ping again.
    logic().state.jumpHostIds.set(view::moveChainEntry(chain(), 1, 0));
    chooser.searchField()->setText(QStringLiteral("n"));
    EXPECT_EQ(chainNames(chooser), (QStringList{QStringLiteral("lost"), QStringLiteral("near")}));
    EXPECT_EQ(chooser.pingsStarted(), 2);

    // Removed and added again: measured again.
    chooser.removeHop(1);
    EXPECT_FALSE(chooser.latencies().contains(near.id));
    chooser.addHop(near.id);
    EXPECT_EQ(chooser.pingsStarted(), 3);
    EXPECT_EQ(chooser.chainList()->item(1)->data(view::JumpHopDelegate::LatencyRole).toString(),
              QStringLiteral("延迟: 检测中..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.latencies().contains(near.id); }, 5000));
}

TEST_F(JumpChooserTest, ADropGapFollowsThePointerAgainstTheRowMiddles)
{
    QStringList all;
    for (int i = 0; i < 3; ++i)
        all << addHost(QStringLiteral("h%1").arg(i), QStringLiteral("127.0.0.%1").arg(i + 1)).id;
    view::JumpHostChooser chooser(logic());
    chooser.resize(900, 700);
    chooser.show();
    for (const QString& id : all)
        chooser.addHop(id);
    view::JumpChainList* list = chooser.chainList();
    const QRect second = list->visualItemRect(list->item(1));
    // Five pixels above a row's middle picks the gap before it, five below the gap after it. The
    // gaps run from 0 to 3 for three rows, the numbering that moveShownHop() takes.
    EXPECT_EQ(list->dropGap(second.center() - QPoint(0, 5)), 1);
    EXPECT_EQ(list->dropGap(second.center() + QPoint(0, 5)), 2);
    EXPECT_EQ(list->dropGap(QPoint(10, list->viewport()->height() - 2)), 3); // below the last row
}

TEST_F(JumpChooserTest, AHostKeyQuestionNamesTheJumpHostItComesFrom)
{
    const core::HostModel bastion = addHost(QStringLiteral("bastion"), QStringLiteral("127.0.0.2"));
    const core::HostModel inner = addHost(QStringLiteral("inner"), QStringLiteral("127.0.0.3"));
    core::HostModel target = addHost(QStringLiteral("app"), QStringLiteral("127.0.0.4"));
    target.jumpHostIds = QStringList{bastion.id, inner.id, QStringLiteral("deleted")};
    // Index 0 means the target itself; from 1 on, the number is the hop's place in the jump chain.
    EXPECT_EQ(view::hostKeySubject(target, 0), QStringLiteral("app"));
    EXPECT_EQ(view::hostKeySubject(target, 1), QStringLiteral("跳板机 1/3: bastion"));
    EXPECT_EQ(view::hostKeySubject(target, 2), QStringLiteral("跳板机 2/3: inner"));
    // A hop whose host is gone keeps its place and still counts in the total of 3; only the name
    // after the colon is left out.
    EXPECT_EQ(view::hostKeySubject(target, 3), QStringLiteral("跳板机 3/3:"));
}
