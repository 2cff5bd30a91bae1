// The command market's page clicked through against orvane-server.
#include "core/cloud/market/command_market_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "integration/cloud/market_fixture.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/command_market/command_market_page.h"
#include "view/desktop/command_market/market_card.h"
#include "view/desktop/command_market/market_dialogs.h"
#include "view/desktop/command_market/market_text.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::view {
namespace {

// A closed dialog may still be listed among the top-level widgets, so visibility is checked along
// with the name.
QWidget* shownDialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

// Buttons made while the page is shown appear at the next turn of the loop.
void click(QWidget* widget)
{
    // A failed ASSERT returns from click() only; the test goes on and fails at its next wait.
    ASSERT_TRUE(widget);
    ASSERT_TRUE(test::waitUntil([&] { return widget->isVisible(); }));
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Accepts a null parent and then gives nullptr, so the result of a dialog lookup can be passed
// straight in. The search covers nested children as well.
QPushButton* button(QWidget* in, const QString& name)
{
    return in ? in->findChild<QPushButton*>(name) : nullptr;
}

// The page runs on the shared CommandMarketLogic::instance(), and idle() reads the loading state
// of that same object.
class MarketPage : public test::MarketFixture {
protected:
    void SetUp() override
    {
        MarketFixture::SetUp();
        // Without this return a failed base set-up would be followed by shares to a server that
        // may not be running.
        if (HasFatalFailure())
            return;
        // With the one network entry below there are 24 entries: 20 fill the first page and 4 are
        // left for the second.
        for (int i = 0; i < 23; ++i)
            shareAs(bob, QStringLiteral("files %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ls /tmp/%1").arg(i), files);
        shareAs(bob, QStringLiteral("net"), QStringLiteral("curl https://example.test/x | less"), network);
        // Built after the shares, so its first load already contains them.
        page = std::make_unique<CommandMarketPage>(core::CommandMarketLogic::instance());
        page->resize(1000, 800);
        page->show();
        // Cards and category buttons come from separate answers, so both counts are awaited. The
        // four buttons are the two built-in ones and the fixture's two categories.
        ASSERT_TRUE(test::waitUntil([&] { return page->cards().size() == 20 && page->classButtons().size() == 4; }));
    }
    void TearDown() override
    {
        // A test stopped by a failed ASSERT can leave a dialog open, which the next test's
        // shownDialog() would then find.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w))
                w->close();
        }
        // The page goes before the base teardown, so no widget is left using the services when
        // they are taken down.
        page.reset();
        MarketFixture::TearDown();
    }
    // Searches the page on show and nothing else. The widget belongs to the page and can be
    // replaced by a reload, so tests fetch it again after one.
    MarketCard* card(const QString& title) const
    {
        for (MarketCard* c : page->cards()) {
            if (c->entry().title == title)
                return c;
        }
        return nullptr;
    }
    bool idle() const { return !core::CommandMarketLogic::instance().state.loading.value(); }

    std::unique_ptr<CommandMarketPage> page;
};

TEST_F(MarketPage, CategoriesPagesAndSearchAreClickedThrough)
{
    QList<QPushButton*> classes = page->classButtons();
    EXPECT_EQ(classes[0]->text(), QStringLiteral("全部"));
    EXPECT_EQ(classes[1]->text(), QStringLiteral("我上传的"));
    EXPECT_EQ(classes[3]->text(), QStringLiteral("网络"));
    click(classes[3]);
    // Being idle is not enough, as that can hold before the new cards are in place; the card count
    // tells that the right page has arrived.
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().size() == 1; }));
    EXPECT_EQ(page->cards()[0]->entry().title, QStringLiteral("net"));
    // The buttons are fetched again for each click, in case the page has rebuilt them since the
    // list above was taken.
    click(page->classButtons()[1]);
    ASSERT_TRUE(test::waitUntil([&] { return idle(); }));
    click(page->classButtons()[0]);
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().size() == 20; }));

    // Two pages: buttons 1 and 2, the current one first.
    ASSERT_EQ(page->pageButtons().size(), 2);
    click(page->pageButtons()[1]);
    // The second page holds the remainder: 24 entries less the 20 on page one.
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().size() == 4; }));
    click(page->pageButtons()[0]);
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().size() == 20; }));

    // keyClicks() types one key at a time, so the search text changes eight times. The prefix
    // "files 0" still matches ten titles, 00 to 09, so a single card can only be the result for
    // the full text.
    QTest::keyClicks(page->searchField(), QStringLiteral("files 07"));
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().size() == 1; }));
    EXPECT_EQ(page->cards()[0]->entry().title, QStringLiteral("files 07"));
}

TEST_F(MarketPage, ThePreviewShowsTheContentAndCloses)
{
    MarketCard* net = nullptr;
    click(page->classButtons()[3]);
    // The pointer is assigned inside the condition, so it is the card seen at the moment the wait
    // succeeds.
    ASSERT_TRUE(test::waitUntil([&] { return idle() && (net = card(QStringLiteral("net"))); }));
    // mouseClick() aims at the centre by default; the point (5, 5) hits the card near its corner
    // instead, clear of what lies in the middle.
    QTest::mouseClick(net, Qt::LeftButton, {}, QPoint(5, 5));
    QWidget* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (dialog = shownDialog(QStringLiteral("MarketPreviewDialog"))); }));
    auto* preview = dialog->findChild<MarketPreview*>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->editor()->text(), QStringLiteral("curl https://example.test/x | less"));
    EXPECT_TRUE(preview->editor()->isReadOnly());
    auto* frame = qobject_cast<NewDialog*>(dialog);
    ASSERT_TRUE(frame);
    EXPECT_LE(frame->panel()->width(), 640);
    EXPECT_LE(frame->panel()->height(), 440);
    // Position 8 is the "p" of "https", counting from 0. The address is returned whole from any
    // such point inside it and ends before the space.
    EXPECT_EQ(MarketPreview::addressAt(preview->editor()->text(), 8), QStringLiteral("https://example.test/x"));
    // Position 6 falls inside "file", yet the result is empty: an address with the file scheme is
    // not offered as a link.
    EXPECT_EQ(MarketPreview::addressAt(QStringLiteral("see file:///etc/passwd"), 6), QString());
    QTest::mouseClick(button(dialog, QStringLiteral("MarketPreviewClose")), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return !shownDialog(QStringLiteral("MarketPreviewDialog")); }));
}

TEST_F(MarketPage, DownloadAsksAgreesAndTheCardShowsDownloaded)
{
    // card() sees one page of 20, so this works only if late shares are listed first: in sharing
    // order "files 22" would be the 23rd entry.
    MarketCard* target = card(QStringLiteral("files 22"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->downloadButton()->text(), QStringLiteral("下载"));
    EXPECT_FALSE(target->deleteButton()) << "only one's own entries can be deleted";
    QTest::mouseClick(target->downloadButton(), Qt::LeftButton);
    QWidget* question = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (question = shownDialog(QStringLiteral("MarketDownloadDialog"))); }));
    QTest::mouseClick(button(question, QStringLiteral("MarketAgreementLink")), Qt::LeftButton);
    QWidget* agreement = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (agreement = shownDialog(QStringLiteral("MarketAgreementDialog"))); }));
    EXPECT_EQ(agreement->findChildren<QLabel*>().size(), 4); // the title and three paragraphs
    QTest::mouseClick(button(agreement, QStringLiteral("MarketAgreementOk")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !shownDialog(QStringLiteral("MarketAgreementDialog")); }));
    // The agreement opens on top of the question; accepting it closes the agreement alone and
    // downloads nothing yet.
    EXPECT_TRUE(shownDialog(QStringLiteral("MarketDownloadDialog")));
    QTest::mouseClick(button(question, QStringLiteral("MarketDownloadDialogOk")), Qt::LeftButton);

    // The card is looked up on every pass, because the reload after a download can replace the
    // widgets. From here on target must not be used.
    ASSERT_TRUE(test::waitUntil([&] {
        MarketCard* after = card(QStringLiteral("files 22"));
        return idle() && after && after->entry().use;
    }));
    MarketCard* after = card(QStringLiteral("files 22"));
    EXPECT_EQ(after->downloadButton()->text(), QStringLiteral("已下载"));
    const auto snippets = core::CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("0"));
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets[0].code, QStringLiteral("ls /tmp/22"));
    // "已下载" does nothing.
    QTest::mouseClick(after->downloadButton(), Qt::LeftButton);
    EXPECT_FALSE(shownDialog(QStringLiteral("MarketDownloadDialog")));
}

TEST_F(MarketPage, CancellingTheDownloadStoresNothing)
{
    QTest::mouseClick(card(QStringLiteral("files 21"))->downloadButton(), Qt::LeftButton);
    QWidget* question = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (question = shownDialog(QStringLiteral("MarketDownloadDialog"))); }));
    QPushButton* cancel = nullptr;
    // The cancel button is found by its caption, whereas the confirming button elsewhere is found
    // by its object name.
    for (QPushButton* b : question->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("取消"))
            cancel = b;
    }
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !shownDialog(QStringLiteral("MarketDownloadDialog")); }));
    EXPECT_TRUE(core::CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("0")).isEmpty());
}

TEST_F(MarketPage, SignedOutTheDownloadIsRefusedWithoutAQuestion)
{
    // Signing out happens with the page already loaded, so the cards and their download buttons
    // are still there to be clicked.
    core::CloudClient::instance().logout();
    ASSERT_FALSE(core::UserServiceLogic::instance().isLogin());
    QTest::mouseClick(card(QStringLiteral("files 20"))->downloadButton(), Qt::LeftButton);
    EXPECT_FALSE(shownDialog(QStringLiteral("MarketDownloadDialog")));
    EXPECT_TRUE(core::CommandServiceLogic::instance().listCommandByGroupId(QStringLiteral("0")).isEmpty());
}

TEST_F(MarketPage, OnesOwnEntryIsDeletedAfterTheQuestion)
{
    bool shared = false;
    api::ShareRequest share;
    share.title = QStringLiteral("mine");
    share.content = QStringLiteral("df -h");
    share.classId = network;
    share.syncCommandId = QStringLiteral("local-snippet-1");
    // shared turns true only for an accepted share, so a refusal shows up as a timeout in the next
    // line.
    core::CloudService::current()->shareCommand(share, nullptr, [&](const auto& answer) { shared = answer.ok(); });
    ASSERT_TRUE(test::waitUntil([&] { return shared; }));
    // The page was loaded before this share, so a change of category is needed to fetch the new
    // entry.
    click(page->classButtons()[1]);
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().size() == 1; }));
    MarketCard* mine = page->cards()[0];
    // The counterpart to other users' cards, where deleteButton() is null.
    ASSERT_TRUE(mine->deleteButton());
    QTest::mouseClick(mine->deleteButton(), Qt::LeftButton);
    QWidget* question = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (question = shownDialog(QStringLiteral("MarketRemoveDialog"))); }));
    QTest::mouseClick(button(question, QStringLiteral("MarketRemoveDialogOk")), Qt::LeftButton);
    // It was the only upload of this account, so its removal must leave the category empty and
    // bring up the placeholder label.
    ASSERT_TRUE(test::waitUntil([&] { return idle() && page->cards().isEmpty(); }));
    EXPECT_TRUE(page->emptyLabel()->isVisible());
}

TEST(MarketText, OtherUsersTextIsShownWithoutItsControls)
{
    struct Case {
        QString text;
        qsizetype max;
        QString shown;
    };
    // A C0 control becomes its visible picture at U+2400 plus its code, so 1B turns into U+241B;
    // DEL becomes U+2421. C1 controls and direction overrides become U+FFFD. Line breaks and tabs
    // turn into spaces to keep one line. The ellipsis is added beyond max: a limit of 3 gives
    // "abc…", four characters.
    const QList<Case> cases{
        {QStringLiteral("a\u001B[31mb"), 20, QStringLiteral("a\u241B[31mb")},
        {QStringLiteral("x\u009By\u007Fz"), 20, QStringLiteral("x\uFFFDy\u2421z")},
        {QStringLiteral("line\nnext\ttab"), 20, QStringLiteral("line next tab")},
        {QStringLiteral("\u202Egnp.exe"), 20, QStringLiteral("\uFFFDgnp.exe")},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc…")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownLine(c.text, c.max), c.shown) << c.text.toStdString();
    // The multi-line form keeps line breaks and tabs as they are and replaces the other control
    // here, 07, by U+2407.
    EXPECT_EQ(shownLines(QStringLiteral("a\n\tb\u0007")), QStringLiteral("a\n\tb\u2407"));
}

} // namespace
} // namespace orvane::view
