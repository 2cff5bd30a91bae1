// The market's logic against orvane-server: pages, categories, search,
// download and deletion between two accounts.
#include "core/cloud/market/command_market_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/command/command_state.h"
#include "integration/cloud/market_fixture.h"

#include <gtest/gtest.h>

namespace orvane::core {
namespace {

// gtest constructs the fixture before SetUp runs, so logic exists before the server is started and
// alice is signed in. For that reason nothing here calls it until a test body does.
class CommandMarket : public test::MarketFixture {
protected:
    /// Waits for the page request in flight.
    void settle() { ASSERT_TRUE(test::waitUntil([&] { return !logic.state.loading.value(); })); }
    // The change has to raise loading before it returns, or settle() can pass at once and the
    // checks that follow would read the old page. A timeout in settle() ends settle() alone: the
    // failure is recorded and the calling test carries on.
    void load(const std::function<void()>& change)
    {
        change();
        settle();
    }
    QStringList titles() const
    {
        QStringList t;
        for (const api::MarketEntry& e : logic.state.records)
            t << e.title;
        return t;
    }
    // The pointer refers into logic.state.records, so look the entry up again after anything that
    // reloads the page. Gives nullptr when no loaded entry has exactly this title; entries on
    // other pages are not seen.
    const api::MarketEntry* find(const QString& title) const
    {
        for (const api::MarketEntry& e : logic.state.records) {
            if (e.title == title)
                return &e;
        }
        return nullptr;
    }

    CommandMarketLogic logic;
};

TEST_F(CommandMarket, PagesCategoriesAndSearchFollowTheServer)
{
    // Zero padding to two digits gives "files 00" to "files 22". With the three network entries
    // below that makes 26, enough for one full page of 20 and a second page of 6.
    for (int i = 0; i < 23; ++i)
        shareAs(bob, QStringLiteral("files %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ls -la /tmp/%1").arg(i), files);
    for (int i = 0; i < 3; ++i)
        shareAs(bob, QStringLiteral("net %1").arg(i), QStringLiteral("ss -tlnp"), network);

    logic.init();
    settle();
    // settle() watches the page request alone. The category list arrives separately and needs its
    // own wait before it is indexed.
    ASSERT_TRUE(test::waitUntil([&] { return !logic.state.classes.value().isEmpty(); }));
    const QList<CommandMarketClassModel> classes = logic.state.classes.value();
    // Two built-in entries, all and own uploads, come first, followed by the two categories the
    // fixture added.
    ASSERT_EQ(classes.size(), 4);
    EXPECT_EQ(classes[0].id, api::allClasses);
    EXPECT_EQ(classes[1].id, api::myUploads);
    EXPECT_EQ(classes[2].name, QStringLiteral("文件"));
    EXPECT_EQ(logic.state.records.size(), 20);
    EXPECT_EQ(logic.state.total.value(), 26);
    EXPECT_EQ(logic.state.totalPages(), 2);

    load([&] { logic.jumpToPage(2); });
    EXPECT_EQ(logic.state.records.size(), 6);
    logic.jumpToPage(3); // beyond the last page: nothing happens
    EXPECT_EQ(logic.state.current.value(), 2);
    // Read without waiting: a request for page 3 would have raised loading by now, as every other
    // page change does.
    EXPECT_FALSE(logic.state.loading.value());

    // Called while page 2 is showing, so the check for page 1 below proves that a change of
    // category resets the page.
    load([&] { logic.selectByClassId(network); });
    EXPECT_EQ(logic.state.current.value(), 1);
    EXPECT_EQ(logic.state.records.size(), 3);
    EXPECT_EQ(logic.state.total.value(), 3);

    // Searching goes back to page 1 and keeps the category.
    load([&] { logic.searchCommandMarket(QStringLiteral("net 1")); });
    EXPECT_EQ(titles(), QStringList{QStringLiteral("net 1")});
    EXPECT_EQ(logic.state.classId.value(), network);

    // Alice has shared nothing: her own entries are none (the count stays).
    load([&] { logic.searchCommandMarket(QString()); });
    // The search text was cleared first, so the empty list comes from the category and not from a
    // leftover filter.
    load([&] { logic.selectByClassId(api::myUploads); });
    EXPECT_TRUE(logic.state.records.isEmpty());
}

TEST_F(CommandMarket, ChangesWhileAPageLoadsAreLoadedOnceWhenItEnds)
{
    shareAs(bob, QStringLiteral("one"), QStringLiteral("true"), files);
    shareAs(bob, QStringLiteral("two"), QStringLiteral("true"), network);
    int pages = 0;
    // Counts finished pages, not requests asked for: four calls follow, and two loads are
    // expected. The first answers loadMoreCommandMarket(), the second carries the last text typed.
    QObject::connect(&logic, &CommandMarketLogic::pageLoaded, &logic, [&] { ++pages; });
    logic.loadMoreCommandMarket();
    ASSERT_TRUE(logic.state.loading.value());
    // Typed while the first page loads: not three requests, one more.
    logic.searchCommandMarket(QStringLiteral("t"));
    logic.searchCommandMarket(QStringLiteral("tw"));
    logic.searchCommandMarket(QStringLiteral("two"));
    ASSERT_TRUE(test::waitUntil([&] { return pages == 2 && !logic.state.loading.value(); }));
    // The condition never holds, so this simply keeps the event loop's time running until the
    // timeout of 200. A surplus third load would arrive here and raise the count checked next; the
    // result is ignored on purpose.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("two")});
}

TEST_F(CommandMarket, DownloadMakesALocalSnippetAndTheEntryShowsDownloaded)
{
    // Another user's text with characters a terminal would act on: C1 CSI,
    // DEL, a right-to-left override; the server refuses C0 controls.
    const QString content = QStringLiteral("echo \u009B31mred\u007F {[$名字]}\n\u202Erm -rf /tmp/x\tdone");
    shareAs(bob, QStringLiteral("odd"), content, files);
    // A title of 200 characters and a body of 60000 check that long text is neither cut nor
    // refused on the way up, on the page, or in the download.
    const QString longContent = QString(60000, u'x');
    shareAs(bob, QString(200, u'长'), longContent, files);
    load([&] { logic.init(); });
    const api::MarketEntry* odd = find(QStringLiteral("odd"));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->use);
    EXPECT_FALSE(odd->myself);
    EXPECT_EQ(odd->content, content);

    int reports = 0;
    QObject::connect(&logic, &CommandMarketLogic::downloadReported, &logic, [&](bool ok) {
        EXPECT_TRUE(ok);
        ++reports;
    });
    // The id of the new snippet is returned at once, while the outcome comes later through
    // downloadReported. Both are needed: the id is compared with the stored snippet, the report
    // tells when to look.
    const QString id = logic.download(*odd);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return reports == 1; }));
    settle();
    const auto snippets = CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("0"));
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets[0].id, id);
    EXPECT_EQ(snippets[0].name, QStringLiteral("odd"));
    EXPECT_EQ(snippets[0].code, content) << "stored exactly as shared; nothing of it ran";
    // The placeholder {[$名字]} inside the shared text is recognised when the snippet is stored,
    // giving one parameter named 名字, although the code itself stays unchanged.
    ASSERT_TRUE(snippets[0].codeParams);
    ASSERT_EQ(snippets[0].codeParams->size(), 1);
    EXPECT_EQ(snippets[0].codeParams->first().paramName, QStringLiteral("名字"));
    // Looked up afresh because the page may have been reloaded since the download, which would
    // leave the earlier pointer dangling.
    odd = find(QStringLiteral("odd"));
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->use);
    EXPECT_EQ(odd->useNum, 1);

    // The long entry arrives whole and downloads whole too.
    const api::MarketEntry* big = find(QString(200, u'长'));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->content.size(), longContent.size());
    const QString second = logic.download(*big);
    // The connection from the first download is still active, so the count goes on from 1 to 2.
    ASSERT_TRUE(test::waitUntil([&] { return reports == 2; }));
    EXPECT_NE(second, id);
    EXPECT_EQ(CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("0")).size(), 2);
}

TEST_F(CommandMarket, OnesOwnEntryIsDeletedFromTheMarketAndTheSnippetStays)
{
    CommandModel snippet;
    // The id is made here because it is used twice: as the local snippet's key and as the share's
    // syncCommandId, which ties the market entry to that snippet.
    snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    snippet.name = QStringLiteral("mine");
    snippet.code = QStringLiteral("uptime");
    ASSERT_TRUE(CommandServiceLogic::instance().addCommand(snippet));
    bool shared = false;
    api::ShareRequest share;
    share.title = snippet.name;
    share.content = snippet.code;
    share.classId = files;
    share.syncCommandId = snippet.id;
    CloudService::current()->shareCommand(share, nullptr, [&](const CloudAnswer<NoData>& answer) {
        EXPECT_TRUE(answer.ok()) << answer.message.toStdString();
        // Set for a refused share as well, so the wait ends promptly and the server's message is
        // reported instead of a bare timeout.
        shared = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return shared; }));
    shareAs(bob, QStringLiteral("bobs"), QStringLiteral("w"), files);

    load([&] { logic.init(); });
    load([&] { logic.selectByClassId(api::myUploads); });
    ASSERT_EQ(titles(), QStringList{QStringLiteral("mine")});
    EXPECT_TRUE(logic.state.records.at(0).myself);

    int removed = 0;
    QObject::connect(&logic, &CommandMarketLogic::removed, &logic, [&](bool ok) {
        EXPECT_TRUE(ok);
        ++removed;
    });
    logic.removeOwn(logic.state.records.at(0));
    ASSERT_TRUE(test::waitUntil([&] { return removed == 1; }));
    settle();
    // Switching to all entries shows that the entry has left the market itself and not merely the
    // list of own uploads.
    load([&] { logic.selectByClassId(api::allClasses); });
    EXPECT_EQ(titles(), QStringList{QStringLiteral("bobs")});
    EXPECT_FALSE(logic.state.records.at(0).myself);
    EXPECT_EQ(CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("0")).size(), 1)
        << "the local snippet is not touched";
}

TEST_F(CommandMarket, SomeoneElsesEntryCannotBeDeleted)
{
    const QString bobs = shareAs(bob, QStringLiteral("bobs"), QStringLiteral("w"), files);
    load([&] { logic.init(); });
    ASSERT_EQ(logic.state.records.size(), 1);
    QString refusal;
    // Connected before removeOwn() so that the text of the refusal is caught whenever it is sent.
    QObject::connect(&logic, &CommandMarketLogic::notice, &logic,
                     [&](CommandMarketLogic::NoticeKind, const QString&, const QString& text) { refusal = text; });
    bool done = false;
    QObject::connect(&logic, &CommandMarketLogic::removed, &logic, [&](bool ok) {
        EXPECT_FALSE(ok);
        done = true;
    });
    logic.removeOwn(logic.state.records.at(0));
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_FALSE(refusal.isEmpty());
    // Asks the server again, so the checks below see what it still holds and not a list kept
    // locally.
    load([&] { logic.loadMoreCommandMarket(); });
    EXPECT_EQ(logic.state.records.size(), 1);
    EXPECT_EQ(logic.state.records.at(0).syncCommandId, bobs);
}

TEST(CommandMarketPaging, ButtonsFollowTheRules)
{
    struct Case {
        qint64 current, pages;
        QList<qint64> buttons; // 0 is "..."
    };
    // The window is the current page and three on either side, cut to the valid range, with the
    // first and last page added. For 10 of 20 it is 7 to 13, with a gap on both sides. For 16 it
    // reaches 19, which touches 20, so no gap follows; for 15 it ends at 18, and the single
    // missing page 19 already becomes "...". No pages give no buttons.
    const QList<Case> cases{
        {1, 3, {1, 2, 3}},
        {10, 20, {1, 0, 7, 8, 9, 10, 11, 12, 13, 0, 20}},
        {5, 20, {1, 2, 3, 4, 5, 6, 7, 8, 0, 20}},
        {1, 1, {1}},
        {1, 0, {}},
        {20, 20, {1, 0, 17, 18, 19, 20}},
        {16, 20, {1, 0, 13, 14, 15, 16, 17, 18, 19, 20}},
        {15, 20, {1, 0, 12, 13, 14, 15, 16, 17, 18, 0, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandMarketLogic::pageButtons(c.current, c.pages), c.buttons) << c.current << " of " << c.pages;
}

} // namespace
} // namespace orvane::core
