// The settings page's community tiles, partner entries and feedback row,
// with the lists handed in through the cloud seam and every picture served
// by a real HTTP server on loopback (real PNG and SVG files).
#include "core/common/app_observables.h"
#include "support/scripted_cloud_service.h"
#include "core/common/util/vendor_pages.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/theme/term_theme.h"
#include "support/http_file_server.h"
#include "support/wait_until.h"
#include "view/common/widget/remote_picture.h"
#include "view/desktop/setting/configs_page.h"
#include "view/screen_fixture.h"

#include <nlohmann/json.hpp>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using view::RemotePicture;

namespace {

// Takes the addresses the desktop is asked to open, instead of a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order and with repeats, so a test can tell one opening from two.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Three clearly different colours, so a single pixel tells which file a widget is showing.
const QColor kGroupColour(10, 120, 200);
const QColor kDarkLogo(250, 250, 250);
const QColor kLightLogo(20, 20, 20);

// The rectangle covers the whole 40x20 drawing, so the middle pixel has the fill colour at
// whatever size it is drawn. QColor::name() gives the "#rrggbb" form that SVG expects.
QByteArray svg(const QColor& fill)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" viewBox=\"0 0 40 20\">"
           "<rect width=\"40\" height=\"20\" fill=\""
        + fill.name().toLatin1() + "\"/></svg>";
}

// Writes the picture files, serves them over HTTP and catches opened links. A test scripts its
// list with answer() first and then calls openPage(), because the page has to find the answer in
// place when it asks for the list.
class ConfigsCloudListsTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::ConfigServiceLogic::instance();
        core::TermTheme::instance().initTheme();
        ASSERT_TRUE(folder.isValid());
        // Twice the 150 pixels of a tile's frame in each direction, so the picture has to be
        // scaled down to fit.
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(kGroupColour);
        ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("group.png"))));
        // The file is there and ends in .png, so the request succeeds and the failure can come
        // only from reading the bytes as a picture.
        write(QStringLiteral("broken.png"), "this is no picture at all");
        write(QStringLiteral("partner-dark.svg"), svg(kDarkLogo));
        write(QStringLiteral("partner-light.svg"), svg(kLightLogo));
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        // Qt calls the handler by its name, which is why UrlCatcher needs Q_OBJECT and a slot
        // called "open".
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    }
    void TearDown() override
    {
        // The handlers are process-wide while the catcher is a member of this fixture, so they
        // must be gone before it is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        test::ScriptedCloudService::uninstall();
        // These values live in singletons that outlast the test; left changed, they would reach
        // the tests that follow.
        core::VendorPages::instance().feedbackPage.set(QString());
        core::AppObservables::instance().mainThemeModel.set(1);
        // The page goes before the base fixture takes down what it stands on. If it is already
        // gone the QPointer gives null, and deleting null does nothing.
        delete page.data();
        ScreenFixture::TearDown();
    }

    // The assertion leaves only this helper, not its caller. The file is flushed and closed when
    // it goes out of scope, so the server finds it complete.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString served(const char* name) const { return server.url(QString::fromLatin1(name)).toString(); }

    /// Answers the cloud's list request with `data`, read as the client reads it.
    template <class T>
    static void answer(test::ScriptedCloudService::Answer<QList<T>>& slot, nlohmann::ordered_json data)
    {
        // Wraps the list in the success envelope and turns it into bytes, so the test data passes
        // through the same parsing as a reply body.
        const QByteArray body = QByteArray::fromStdString(
            nlohmann::ordered_json{{"success", true}, {"code", "200"}, {"data", data}}.dump());
        // Holds the body by value, since the request comes after answer() has returned. done runs
        // inside the request itself, with no trip through the event loop.
        slot = [body](const core::CloudService::Done<QList<T>>& done) {
            done(test::ScriptedCloudService::listFromBody<T>(body));
        };
    }

    void openPage()
    {
        page = new view::ConfigsPage(&window);
        page->resize(window.size());
        page->show();
        // Lets the show and layout events run, so that geometry can be measured and widgets can be
        // clicked.
        QApplication::processEvents();
    }

    // Shown, Failed and NoAddress all count as settled. An empty list does too, so callers check
    // the number of pictures as well.
    static bool settled(const QList<RemotePicture*>& pictures)
    {
        for (const RemotePicture* p : pictures) {
            if (p->state() == RemotePicture::State::Loading)
                return false;
        }
        return true;
    }

    // The colour in the middle of a shown picture.
    static QColor middle(const RemotePicture* picture)
    {
        const QImage image = picture->picture();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir folder;
    // Uses folder in its initialiser, so it must stay declared after it; members are built in
    // declaration order.
    test::HttpFileServer server{folder.path()};
    UrlCatcher catcher;
    QPointer<view::ConfigsPage> page;
};

} // namespace

TEST_F(ConfigsCloudListsTest, EachGroupTileShowsItsNameAboveItsPictureOrKeepsTheFrame)
{
    answer(test::ScriptedCloudService::install().groups,
           nlohmann::ordered_json::array({
               {{"id", 1}, {"name", "一群"}, {"url", served("group.png").toStdString()}, {"type", 0}, {"state", 1}},
               {{"id", 2}, {"name", "二群"}, {"url", served("missing.png").toStdString()}, {"type", 0}, {"state", 1}},
               {{"id", 3}, {"name", "三群"}, {"url", served("broken.png").toStdString()}, {"type", 0}, {"state", 1}},
               {{"id", 4}, {"name", "四群"}, {"url", ""}, {"type", 0}, {"state", 1}},
               {{"id", 5}, {"name", "五群"}, {"url", "http://pictures.invalid/group.png"}, {"type", 0}, {"state", 1}},
           }));
    openPage();
    const QList<QWidget*> tiles = page->findChildren<QWidget*>(QStringLiteral("ConfigGroupTile"));
    ASSERT_EQ(tiles.size(), 5);
    QList<RemotePicture*> pictures;
    for (QWidget* tile : tiles)
        pictures << tile->findChild<RemotePicture*>();
    // States are final only after this wait; before it a picture may still be Loading.
    ASSERT_TRUE(test::waitUntil([&] { return settled(pictures); }));

    struct Expected {
        const char* name;
        RemotePicture::State state;
    };
    const Expected expected[] = {
        {"一群", RemotePicture::State::Shown},
        {"二群", RemotePicture::State::Failed},   // not on the server
        {"三群", RemotePicture::State::Failed},   // not a picture
        {"四群", RemotePicture::State::NoAddress},
        {"五群", RemotePicture::State::Failed},   // plain http to a name: never fetched
    };
    // Tiles are matched to expectations by index, so the page must keep the order of the list.
    for (int i = 0; i < tiles.size(); ++i) {
        auto* name = tiles[i]->findChild<QLabel*>();
        EXPECT_EQ(name->text(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(pictures[i]->state(), expected[i].state) << expected[i].name;
        EXPECT_EQ(pictures[i]->size(), QSize(150, 150)) << "the frame keeps its place: " << expected[i].name;
        EXPECT_LT(name->geometry().bottom(), pictures[i]->geometry().top()) << expected[i].name;
        EXPECT_EQ(pictures[i]->hasPicture(), expected[i].state == RemotePicture::State::Shown) << expected[i].name;
    }
    // The 300x300 source comes out at exactly the size of the frame.
    EXPECT_EQ(pictures[0]->picture().size(), QSize(150, 150));
    EXPECT_EQ(middle(pictures[0]), kGroupColour);
}

TEST_F(ConfigsCloudListsTest, PartnersShowTheLogoOfTheThemeAndTheLogoOpensTheirPage)
{
    core::AppObservables::instance().mainThemeModel.set(1);
    answer(test::ScriptedCloudService::install().friends,
           nlohmann::ordered_json::array({
               {{"id", 1}, {"name", "伙伴"}, {"description", "一段介绍"}, {"url", "https://partner.invalid/home"},
                {"svgBlack", served("partner-dark.svg").toStdString()},
                {"svgWhite", served("partner-light.svg").toStdString()}, {"state", 1}},
               {{"id", 2}, {"name", "另一个"}, {"description", "别处"}, {"url", "ftp://partner.invalid/"},
                {"svgBlack", ""}, {"svgWhite", ""}, {"state", 1}},
           }));
    openPage();
    // Looks the widgets up afresh on each call, so no pointer is held across the theme change at
    // the end.
    auto logos = [&] {
        QList<RemotePicture*> found;
        for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("ConfigPartner")))
            found << row->findChild<RemotePicture*>();
        return found;
    };
    ASSERT_EQ(logos().size(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return settled(logos()); }));
    EXPECT_EQ(middle(logos()[0]), kDarkLogo) << "the dark theme's logo";
    // The 40x20 drawing is enlarged 2.4 times in both directions, giving 96x48 with its
    // proportions kept.
    EXPECT_EQ(logos()[0]->picture().size(), QSize(96, 48)) << "an SVG drawn to fit its box";
    EXPECT_EQ(logos()[1]->state(), RemotePicture::State::NoAddress);
    auto* name = page->findChildren<QWidget*>(QStringLiteral("ConfigPartner"))[0]->findChild<QLabel*>(
        QStringLiteral("ConfigPartnerName"));
    EXPECT_EQ(name->text(), QStringLiteral("伙伴"));
    EXPECT_TRUE(name->font().bold());
    QStringList texts;
    for (QLabel* label : page->findChildren<QWidget*>(QStringLiteral("ConfigPartner"))[0]->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("一段介绍")));

    // A click, or Enter once it has focus, opens the partner's page.
    QTest::mouseClick(logos()[0], Qt::LeftButton);
    logos()[0]->setFocus();
    QTest::keyClick(logos()[0], Qt::Key_Return);
    // One entry from the click and one from the Return key, both for the same address.
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://partner.invalid/home")),
                                           QUrl(QStringLiteral("https://partner.invalid/home"))}));
    // Another scheme is refused and said so.
    QTest::mouseClick(logos()[1], Qt::LeftButton);
    EXPECT_EQ(catcher.opened.size(), 2);
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_TRUE(toasts().last().startsWith(QStringLiteral("无法打开链接|")));

    // The light theme brings the other logo.
    core::AppObservables::instance().mainThemeModel.set(0);
    // The count is tested first because settled() would accept an empty list while the rows are
    // being replaced.
    ASSERT_TRUE(test::waitUntil([&] { return logos().size() == 2 && settled(logos()); }));
    EXPECT_EQ(middle(logos()[0]), kLightLogo) << "the light theme's logo";
}

TEST_F(ConfigsCloudListsTest, FeedbackWaitsForAConfiguredAddress)
{
    openPage();
    auto* report = page->findChild<QPushButton*>(QStringLiteral("ConfigFeedback"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text(), QStringLiteral("去反馈"));
    // Without an address the button is disabled and its tooltip is filled; setting the address
    // reverses both on the open page, with no need to build it again.
    EXPECT_FALSE(report->isEnabled());
    EXPECT_FALSE(report->toolTip().isEmpty());
    core::VendorPages::instance().feedbackPage.set(QStringLiteral("https://feedback.invalid/new"));
    EXPECT_TRUE(report->isEnabled());
    EXPECT_TRUE(report->toolTip().isEmpty());
    report->click();
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://feedback.invalid/new"))});
}

#include "configs_cloud_lists_test.moc"
