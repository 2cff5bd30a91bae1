// The market, its preview and an answer streaming in, drawn in both
// languages and both themes. The pictures go to ORVANE_SCREENSHOT_DIR when
// it is set (run under Xvfb with QT_QPA_PLATFORM=xcb to look at them), else
// to a temporary folder; each must hold more than one colour.
#include "core/cloud/assistant/ai_logic.h"
#include "core/cloud/assistant/assistant_client.h"
#include "core/cloud/market/command_market_logic.h"
#include "core/i18n/messages.h"
#include "core/logic/theme/term_theme.h"
#include "integration/cloud/market_fixture.h"
#include "support/chat_completions_peer.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/ai/ai_page.h"
#include "view/desktop/command_market/command_market_page.h"
#include "view/desktop/command_market/market_card.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::view {
namespace {

using test::ChatCompletionsPeer;

// Draws the market page, its preview dialog and a half-finished answer once per look, four looks
// in all, and saves twelve pictures. The test first shares four entries as one user, then each
// pass of its loop sets the theme and locale, builds new pages and hands them to save(), which
// checks and stores the picture. A question typed into the assistant page travels through the
// assistant server to the scripted model peer, so the answer has to be queued there before Return
// is pressed. Theme, locale and style sheet are application-wide, so a look must be set before its
// pages are built.
class Screenshots : public test::MarketFixture {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test before its preview is closed, so dialogs still open are
        // closed here.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w))
                w->close();
        }
        // The style sheet and locale outlive the fixture, and tests that run later in the same
        // process would inherit the last look.
        qApp->setStyleSheet(QString());
        core::Messages::instance().setLocale(QLocale(QLocale::Chinese, QLocale::China));
        MarketFixture::TearDown();
    }
    QString folder() const
    {
        // The temporary folder is deleted with the fixture, so pictures outlast the run only when
        // the variable is set.
        const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
        return dir.isEmpty() ? m_pictures.path() : dir;
    }
    void save(QWidget* widget, const QString& name)
    {
        // Pending layout and paint events are handled first, so that the grab shows the widget's
        // current state.
        QApplication::processEvents();
        const QImage image = widget->grab().toImage();
        bool varied = false;
        // Every seventh pixel in both directions is compared with the top left one, stopping at
        // the first difference. An empty image never enters the loop and so fails the check below.
        for (int y = 0; y < image.height() && !varied; y += 7)
            for (int x = 0; x < image.width() && !varied; x += 7)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(varied) << name.toStdString() << " is one colour";
        EXPECT_TRUE(image.save(folder() + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
    }

    QTemporaryDir m_pictures;
};

TEST_F(Screenshots, MarketPreviewAndAStreamingAnswerInBothLanguagesAndThemes)
{
    shareAs(bob, QStringLiteral("查看端口占用"), QStringLiteral("ss -tlnp | grep {[$端口]}\n# 列出监听的端口\nlsof -i :{[$端口]}"), files);
    shareAs(bob, QStringLiteral("Disk usage by folder"), QStringLiteral("du -h --max-depth=1 {[$folder]} | sort -h\n"
                                                                       "# see https://example.test/du for more"), files);
    // Control characters and a right-to-left override in the title and command show how the page
    // draws hostile-looking text; the next entry does the same for extreme lengths.
    shareAs(bob, QStringLiteral("控制字符 \u009B31m \u202Eexe.txt"), QStringLiteral("echo \u009B31mred\u007F"), network);
    shareAs(bob, QString(180, u'长'), QString(20000, u'x'), network);
    ChatCompletionsPeer model;
    test::CloudServerPeer assistant{{QStringLiteral("--ai-base-url"), model.baseUrl(), QStringLiteral("--ai-model"),
                                      QStringLiteral("m")}};
    ASSERT_TRUE(assistant.start());

    core::TermTheme& theme = core::TermTheme::instance();
    theme.initTheme();
    CustomAppTheme::install();
    struct Look {
        const char* scheme;
        const char* themeName;
        QLocale locale;
        const char* language;
    };
    const QList<Look> looks{{"Nord Light", "light", QLocale(QLocale::Chinese, QLocale::China), "zh"},
                            {"Dracula", "dark", QLocale(QLocale::Chinese, QLocale::China), "zh"},
                            {"Nord Light", "light", QLocale(QLocale::English, QLocale::UnitedStates), "en"},
                            {"Dracula", "dark", QLocale(QLocale::English, QLocale::UnitedStates), "en"}};
    for (const Look& look : looks) {
        theme.currentThemeName.set(QString::fromLatin1(look.scheme));
        core::Messages::instance().setLocale(look.locale);
        // The first look gives "-zh-light", so its market picture is market-zh-light.png.
        const QString suffix = QStringLiteral("-%1-%2").arg(QLatin1StringView(look.language), QLatin1StringView(look.themeName));

        platform::Registry::instance().remove<core::CommandMarketLogic>();
        CommandMarketPage page(core::CommandMarketLogic::instance());
        page.resize(1000, 700);
        page.show();
        ASSERT_TRUE(test::waitUntil([&] { return page.cards().size() == 4 && page.classButtons().size() == 4; }));
        // A condition that never holds makes this a fixed pause, giving the page time to settle
        // before the grab.
        test::waitUntil([] { return false; }, 200);
        save(&page, QStringLiteral("market") + suffix);

        MarketCard* first = nullptr;
        for (MarketCard* c : page.cards())
            if (c->entry().title == QStringLiteral("Disk usage by folder"))
                first = c;
        ASSERT_TRUE(first);
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, 5));
        NewDialog* preview = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            // The dialog is found by object name among the visible windows, so a hidden one from
            // an earlier look is not picked up.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("MarketPreviewDialog") && w->isVisible())
                    preview = qobject_cast<NewDialog*>(w);
            return preview != nullptr;
        }));
        test::waitUntil([] { return false; }, 200);
        save(preview->panel(), QStringLiteral("preview") + suffix);
        preview->close();

        // Declared before the page that refers to it, so it is destroyed after the page.
        core::AiLogic logic;
        logic.client().setBaseUrl(assistant.url());
        AiPage ai(logic);
        ai.resize(380, 700);
        ai.show();
        model.push({{QStringLiteral("查看端口可以用 **ss**，它比 `netstat` 更快：\n\n"), QStringLiteral("```bash\nss -tlnp | grep 8080\n```\n\n"),
                     QStringLiteral("1. `-t` 只看 TCP\n2. `-l` 只看监听\n3. `-p` 显示进程\n\n"), QStringLiteral("更多见 [手册](https://example.test/ss)。")},
                    30, ChatCompletionsPeer::Ending::Hold, {}});
        ai.input()->setText(QStringLiteral("怎么查看 8080 端口被谁占用？"));
        QTest::keyClick(ai.input(), Qt::Key_Return);
        // This word occurs only in the last of the four pieces, so all of them have arrived by
        // then.
        ASSERT_TRUE(test::waitUntil([&] { return logic.state.messages().last().message.contains(QStringLiteral("手册")); }));
        test::waitUntil([] { return false; }, 200);
        save(&ai, QStringLiteral("answer") + suffix);
        // The peer holds the answer open, so it is stopped here, by the index of the last message,
        // before the page and logic go.
        logic.stop(int(logic.state.messages().size()) - 1);
    }
}

} // namespace
} // namespace orvane::view
