// The settings page, the highlight rules editor and the update check over a
// throwaway store: every kind of row changes what it stores and what it
// controls, and bad input is refused with a message.
#include "core/common/app_observables.h"
#include "support/scripted_cloud_service.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/config/update_check.h"
#include "core/logic/config/update_download.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/highlight/highlight_state.h"
#include "core/logic/theme/term_theme.h"
#include "support/wait_until.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/setting/config_rows.h"
#include "view/desktop/setting/configs_logic.h"
#include "view/desktop/setting/configs_page.h"
#include "view/desktop/setting/highlight_settings_page.h"
#include "view/desktop/setting/scheme_tiles.h"
#include "view/desktop/term/term_logic.h"
#include "view/screen_fixture.h"

#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using core::Settings;

namespace {

// Opens the real settings page on the fixture's window and reaches its controls by object name, so
// renaming a widget there breaks these tests.
class ConfigsPageTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::ConfigServiceLogic::instance();
        core::TermTheme::instance().initTheme();
    }
    void TearDown() override
    {
        test::ScriptedCloudService::uninstall();
        // Deleted before the base fixture is taken down; the QPointer gives null if the page has
        // already gone, which delete accepts.
        delete page.data();
        ScreenFixture::TearDown();
    }

    view::ConfigsPage* openPage()
    {
        page = new view::ConfigsPage(&window);
        page->resize(window.size());
        page->show();
        QApplication::processEvents();
        return page;
    }

    QWidget* row(const char* name) const
    {
        // Gives null for a setting that has no row, which is how a test sees that one is hidden.
        // The page must be open first.
        return page->findChild<QWidget*>(QStringLiteral("ConfigRow_") + QLatin1String(name));
    }

    static QString subtitle(QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("ConfigSubtitle"))->text(); }

    /// Types `text` into the open edit dialog and presses "确定"; returns the
    /// refusal shown, "" when the dialog closed.
    static QString typeInDialog(const QString& text)
    {
        // Pressing OK may destroy the dialog, so it is held by a QPointer that turns null instead
        // of dangling.
        QPointer<QWidget> dialog = openDialog<QWidget>(QStringLiteral("ConfigEditDialog"));
        EXPECT_TRUE(dialog);
        // The ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and the helper leaves by hand.
        if (!dialog)
            return QStringLiteral("no dialog");
        dialog->findChild<QLineEdit*>(QStringLiteral("ConfigEditField"))->setText(text);
        dialog->findChild<QPushButton*>(QStringLiteral("ConfigEditOk"))->click();
        QApplication::processEvents();
        if (!dialog || !dialog->isVisible())
            return {};
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("ConfigEditError"));
        // Marks a dialog that stayed open without explaining itself, so that it is not taken for
        // one that closed and accepted the text.
        return error->isVisibleTo(dialog) ? error->text() : QStringLiteral("(no message)");
    }

    QPointer<view::ConfigsPage> page;
};

} // namespace

TEST_F(ConfigsPageTest, SwitchesAndOptionsStoreAtOnceAndTheHiddenGroupStaysHidden)
{
    openPage();
    QWidget* copy = row("select_copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(subtitle(copy), QStringLiteral("开启"));
    // The switch starts on, so one click must turn it off, in the store and in the subtitle alike.
    copy->findChild<QCheckBox*>()->click();
    EXPECT_FALSE(Settings::get(Settings::selectCopy));
    EXPECT_EQ(subtitle(copy), QStringLiteral("关闭"));

    QWidget* rightClick = row("right_click_func");
    auto* box = rightClick->findChild<QComboBox*>();
    EXPECT_EQ(subtitle(rightClick), QStringLiteral("打开右键菜单"));
    // activated is emitted by hand because QComboBox sends it only for a choice made by the user,
    // not when the index is set from code. The entry is found by its data, the number of the
    // action, rather than by its label.
    emit box->activated(box->findData(qint64(core::RightClickAction::Paste)));
    EXPECT_EQ(Settings::get(Settings::rightClickFunc), core::RightClickAction::Paste);
    EXPECT_EQ(subtitle(rightClick), QStringLiteral("粘贴"));

    // "杂项" holds secrets and internal values: never shown.
    EXPECT_FALSE(row("syn_pwd"));
    EXPECT_FALSE(row("shortcuts"));
}

TEST_F(ConfigsPageTest, NumbersAndFoldersAreRefusedWithAMessageUntilTheyAreUsable)
{
    openPage();
    row("term_font_size")->findChild<QPushButton*>(QStringLiteral("ConfigEditButton"))->click();
    const struct {
        const char* typed;
        // Covers text that is no number, nothing at all, 5 and 73 as sizes out of range, and a
        // fraction. The accepted 20 must stay last: it closes the dialog that all the refused
        // entries are typed into.
        bool refused;
    } numbers[] = {{"abc", true}, {"", true}, {"5", true}, {"73", true}, {"2.5", true}, {"20", false}};
    for (const auto& n : numbers) {
        const QString refusal = typeInDialog(QString::fromLatin1(n.typed));
        EXPECT_EQ(!refusal.isEmpty(), n.refused) << n.typed << " → " << refusal.toStdString();
        if (n.refused) {
            // 16 is the size in force before the test, so a refused entry must leave the store
            // untouched.
            EXPECT_EQ(Settings::get(Settings::termFontSize), 16) << n.typed;
        }
    }
    EXPECT_EQ(Settings::get(Settings::termFontSize), 20);
    EXPECT_EQ(subtitle(row("term_font_size")), QStringLiteral("当前值: 20"));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    row("sftp_download_path")->findChild<QPushButton*>(QStringLiteral("ConfigEditButton"))->click();
    // A relative path is refused, and so is the next one, which is absolute but names an existing
    // file.
    EXPECT_FALSE(typeInDialog(QStringLiteral("relative/folder")).isEmpty());
    EXPECT_FALSE(typeInDialog(file.fileName()).isEmpty());
    // Neither "new" nor "downloads" exists yet. Accepting the path must create both levels, as the
    // isDir() check at the end shows.
    const QString folder = dir.filePath(QStringLiteral("new/downloads"));
    EXPECT_EQ(typeInDialog(folder), QString());
    EXPECT_EQ(Settings::get(Settings::sftpDownloadPath), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ConfigsPageTest, TheTerminalFontIsChosenAmongFixedPitchFontsAndReachesTheTabs)
{
    const QStringList fonts = view::ConfigRows::fontChoices(Settings::fontFamilyTerm.key());
    // The built-in font takes the first place, so a second entry is needed for the choice made
    // further down.
    ASSERT_GE(fonts.size(), 2) << "no fixed-pitch font installed";
    EXPECT_EQ(fonts.first(), QString::fromUtf8(Settings::defaultFont));
    // The first entry is the built-in name, already compared above, so only the families after it
    // are looked up in the font database.
    for (const QString& family : fonts.mid(1))
        EXPECT_TRUE(QFontDatabase::isFixedPitch(family)) << family.toStdString();
    openPage();
    auto* box = row("font_family_term")->findChild<QComboBox*>(QStringLiteral("ConfigFontBox"));
    // Entries hold the stored family; the built-in one is shown translated.
    EXPECT_EQ(box->itemData(0).toString(), QString::fromUtf8(Settings::defaultFont));
    emit box->activated(box->findData(fonts.at(1)));
    EXPECT_EQ(Settings::get(Settings::fontFamilyTerm), fonts.at(1));
    // The terminal state follows in the same call, so tabs need no restart to see the new family.
    EXPECT_EQ(view::TermLogic::instance().state.fontFamilyTerm.value(), fonts.at(1));
    EXPECT_TRUE(row("font_family_term")->findChild<QLabel*>(QStringLiteral("ConfigFontPreview"))->text().contains(fonts.at(1)));
}

TEST_F(ConfigsPageTest, TheBackgroundImageBringsOpacityOnlyFromZeroAndClearingResetsBoth)
{
    auto& logic = view::ConfigsLogic::instance();
    auto& app = core::AppObservables::instance();
    logic.setBackGroundImage(QStringLiteral("/tmp/a.png"));
    // Opacity is 0 at the start, where an image would be invisible, so setting the first image
    // raises it to 80.
    EXPECT_EQ(app.backGroundOpa.value(), 80);
    logic.setBackGroundOpa(35);
    logic.setBackGroundImage(QStringLiteral("/tmp/b.png"));
    // The opacity was 35 and not 0 when the second image came, so the user's choice is kept.
    EXPECT_EQ(app.backGroundOpa.value(), 35);
    EXPECT_EQ(Settings::get(Settings::backgroundImage), QStringLiteral("/tmp/b.png"));
    openPage();
    page->findChild<QPushButton*>(QStringLiteral("ConfigClearBackground"))->click();
    // Clearing empties the image and returns the opacity to 0, which also means that the next
    // image would start at 80 again.
    EXPECT_EQ(app.backGroundImg.value(), QString());
    EXPECT_EQ(app.backGroundOpa.value(), 0);
    EXPECT_EQ(Settings::get(Settings::backgroundOpa), 0);
}

TEST_F(ConfigsPageTest, AClickedSchemeBecomesCurrentAndIsStored)
{
    openPage();
    auto* tiles = page->findChild<view::SchemeTiles*>();
    ASSERT_TRUE(tiles);
    const auto all = core::TermTheme::getAllThemes();
    const int light = int(all.size()) - 1;
    // One widget holds all the tiles, so the click is aimed at the centre of the rectangle for
    // that index. This relies on tiles having the order of getAllThemes().
    QTest::mouseClick(tiles, Qt::LeftButton, {}, tiles->tileRect(light).center());
    EXPECT_EQ(core::TermTheme::instance().currentThemeName.value(), all.at(light).first);
    EXPECT_EQ(Settings::get(Settings::termTheme), all.at(light).first);
}

TEST_F(ConfigsPageTest, HighlightDotsReadThreeSixAndEightDigits)
{
    using view::HighlightSettingsPage;
    // Three digits are doubled one by one, F53 becoming FF5533, and the leading # is optional.
    EXPECT_EQ(HighlightSettingsPage::dotColor(QStringLiteral("#F53")), HighlightSettingsPage::dotColor(QStringLiteral("FF5533")));
    // Six digits carry no alpha, so the colour is fully opaque: the top byte is FF.
    EXPECT_EQ(HighlightSettingsPage::dotColor(QStringLiteral("ff5533")).rgba(), 0xFFFF5533u);
    // With eight digits the alpha comes first, so the leading 00 makes the colour fully
    // transparent.
    EXPECT_EQ(HighlightSettingsPage::dotColor(QStringLiteral("#00FF5533")).alpha(), 0);
    // Five digits, letters outside hex, an empty string and a colour name all fall back to gray.
    for (const char* bad : {"#FF553", "#GG5533", "", "red"})
        EXPECT_EQ(HighlightSettingsPage::dotColor(QString::fromLatin1(bad)), QColor(Qt::gray)) << bad;
}

TEST_F(ConfigsPageTest, ARuleIsRefusedAtItsFieldUntilThePatternAndColourWork)
{
    // A reference to the live list, so its size and contents follow every save below.
    auto& rules = core::HighlightServiceLogic::instance().state().highlights;
    // The list need not be empty at the start, so later counts are relative to this one.
    const qsizetype before = rules.size();
    // No rule is passed, so the dialog adds a new one; further down it is given a rule and edits
    // that.
    view::HighlightSettingsPage::openRuleDialog(std::nullopt);
    QWidget* dialog = openDialog<QWidget>(QStringLiteral("HighlightRuleDialog"));
    ASSERT_TRUE(dialog);
    // Captures the pointer to this first dialog by value. The dialog opened later for editing is
    // therefore handled directly and not through these helpers.
    auto set = [dialog](const char* field, const QString& text) {
        dialog->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
    };
    auto save = [dialog] { dialog->findChild<QPushButton*>(QStringLiteral("HighlightSave"))->click(); };
    auto error = [dialog](const char* field) {
        // Each field's message sits in a label named after the field with "Error" added. An empty
        // result means that the label is hidden.
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(field) + QStringLiteral("Error"));
        return label->isVisibleTo(dialog) ? label->text() : QString();
    };
    set("HighlightName", QStringLiteral("errors"));
    set("HighlightRegex", QStringLiteral("ERROR("));
    set("HighlightColor", QStringLiteral("#FF5733"));
    save();
    EXPECT_TRUE(error("HighlightRegex").contains(QStringLiteral("missing closing parenthesis"))) << error("HighlightRegex").toStdString();
    set("HighlightRegex", QStringLiteral("(a+)+$"));
    save();
    // This pattern is valid syntax, but its nested repeats can make a backtracking engine take
    // exponential time on a line that almost matches, so compiling is not enough to be accepted.
    EXPECT_FALSE(error("HighlightRegex").isEmpty());
    set("HighlightRegex", QStringLiteral("ERROR|WARN"));
    set("HighlightColor", QStringLiteral("#FF57"));
    save();
    // The pattern is good now and the colour has four digits, a length that is not accepted, so
    // the message moves to the colour field.
    EXPECT_FALSE(error("HighlightColor").isEmpty());
    // Three refused saves must have added nothing.
    EXPECT_EQ(rules.size(), before);

    set("HighlightColor", QStringLiteral("#FF5733"));
    // Read before saving: the preview follows the fields as they change. The comparison ignores
    // case because the HTML need not spell the colour as it was typed.
    const QString preview = dialog->findChild<QTextEdit*>(QStringLiteral("HighlightPreview"))->toHtml();
    EXPECT_TRUE(preview.contains(QStringLiteral("#ff5733"), Qt::CaseInsensitive));
    save();
    ASSERT_EQ(rules.size(), before + 1);
    // Finds the rule by its contents, so the test does not depend on where a new rule is placed.
    // It gives -1 when nothing matches.
    auto indexOf = [&rules](auto matches) {
        for (qsizetype i = 0; i < rules.size(); ++i)
            if (matches(rules.at(i)))
                return i;
        return qsizetype(-1);
    };
    const qsizetype at = indexOf([](const core::HighlightModel& r) { return r.regex == QStringLiteral("ERROR|WARN"); });
    ASSERT_GE(at, 0);
    // A copy and not a reference, because the edit below changes the list and the old id and
    // creation time are still needed for comparison.
    const core::HighlightModel added = rules.at(at);
    EXPECT_EQ(added.color, QStringLiteral("#FF5733"));

    // Editing keeps the id, the creation time and the place in the list.
    view::HighlightSettingsPage::openRuleDialog(added);
    dialog = openDialog<QWidget>(QStringLiteral("HighlightRuleDialog"));
    dialog->findChild<QLineEdit*>(QStringLiteral("HighlightName"))->setText(QStringLiteral("problems"));
    dialog->findChild<QPushButton*>(QStringLiteral("HighlightSave"))->click();
    ASSERT_EQ(rules.size(), before + 1);
    EXPECT_EQ(rules.at(at).name, QStringLiteral("problems"));
    EXPECT_EQ(rules.at(at).id, added.id);
    EXPECT_EQ(rules.at(at).createdAt, added.createdAt);
}

TEST(UpdateCheck, ReadsTheReplyAgainstThisBuildAndTheSkippedVersion)
{
    using V = core::UpdateCheck::Verdict;
    // The table fixes the order of the decisions. A reply that failed, lacks the fields or has
    // versNum as text is no answer. 17 and 3 are not newer, and 3 counts as Latest despite its
    // empty address, so the version is compared before the address. 18 equals the skipped version,
    // while 19 is above it and is offered. For a newer version, an address that is http, file or
    // empty is refused.
    const struct {
        const char* reply;
        qint64 skipped;
        V verdict;
    } cases[] = {
        {R"({"success":false,"code":"500","data":{"versNum":99,"downUrl":"","note":"","createAt":""}})", 0, V::NoAnswer},
        {R"({"success":true,"code":"200","data":{}})", 0, V::NoAnswer},
        {R"({"success":true,"code":"200","data":{"versNum":"18","downUrl":"","note":"","createAt":""}})", 0, V::NoAnswer},
        {R"({"success":true,"code":"200","data":{"versNum":17,"downUrl":"https://127.0.0.1/o.deb","note":"","createAt":""}})", 0, V::Latest},
        {R"({"success":true,"code":"200","data":{"versNum":3,"downUrl":"","note":"","createAt":""}})", 0, V::Latest},
        {R"({"success":true,"code":"200","data":{"versNum":18,"downUrl":"https://127.0.0.1/o.deb","note":"","createAt":""}})", 18, V::Skipped},
        {R"({"success":true,"code":"200","data":{"versNum":19,"downUrl":"https://127.0.0.1/o.deb","note":"n","createAt":""}})", 18, V::Offer},
        {R"({"success":true,"code":"200","data":{"versNum":19,"downUrl":"http://127.0.0.1/o.deb","note":"","createAt":""}})", 0, V::Refused},
        {R"({"success":true,"code":"200","data":{"versNum":19,"downUrl":"file:///etc/passwd","note":"","createAt":""}})", 0, V::Refused},
        {R"({"success":true,"code":"200","data":{"versNum":19,"downUrl":"","note":"","createAt":""}})", 0, V::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::UpdateCheck::decide(test::ScriptedCloudService::objectFromBody<api::VersionInfo>(c.reply).data, c.skipped).verdict, c.verdict) << c.reply;
    // The name is built from the version number, and only a .deb ending is taken over from the
    // address. The path steps, the space and the query therefore never reach the disk, and
    // setup.sh leaves no ending at all.
    EXPECT_EQ(core::UpdateCheck::fileName(19, QStringLiteral("https://127.0.0.1/x/../../evil name.deb?x=1")),
              QStringLiteral("Orvane-update-19.deb"));
    EXPECT_EQ(core::UpdateCheck::fileName(19, QStringLiteral("https://127.0.0.1/setup.sh")), QStringLiteral("Orvane-update-19"));
}

TEST_F(ConfigsPageTest, AManualCheckSaysWhatItFoundAndTheStartUpCheckStaysQuiet)
{
    QByteArray answer;
    // The script reads answer when it is called, so assigning a new body is enough to change the
    // next reply.
    test::ScriptedCloudService::install().version = [&answer](const core::CloudService::Done<api::VersionInfo>& done) {
        done(test::ScriptedCloudService::objectFromBody<api::VersionInfo>(answer));
    };
    answer = R"({"success":true,"code":"200","data":{"versNum":17,"downUrl":"","note":"","createAt":""}})";
    // The argument says whether the user asked: false is the start-up check, which keeps silent
    // when there is nothing new, and true reports the result.
    view::ConfigsLogic::instance().checkUpdate(false);
    EXPECT_TRUE(toasts().isEmpty());
    view::ConfigsLogic::instance().checkUpdate(true);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("检查更新成功|当前已是最新版本")});

    answer = R"({"success":true,"code":"200","data":{"versNum":30,"downUrl":"http://127.0.0.1/o.deb","note":"","createAt":""}})";
    int offered = 0;
    // The window is the context object, so the connection ends with it although ConfigsLogic, a
    // singleton, lives on.
    QObject::connect(&view::ConfigsLogic::instance(), &view::ConfigsLogic::updateOffered, &window, [&offered] { ++offered; });
    view::ConfigsLogic::instance().checkUpdate(true);
    EXPECT_EQ(offered, 0);
    // Toasts add up over the test: one from the manual check before and one for this refused http
    // address.
    EXPECT_EQ(toasts().size(), 2);
    answer = R"({"success":true,"code":"200","data":{"versNum":30,"downUrl":"https://127.0.0.1/o.deb","note":"","createAt":""}})";
    view::ConfigsLogic::instance().checkUpdate(false);
    // The quiet check still offers a newer version when its address is https; quiet applies to the
    // messages only.
    EXPECT_EQ(offered, 1);
}

TEST(UpdateDownload, RefusesAnAddressThatIsNotHttpsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("pkg.deb"));
    core::UpdateDownload download(QUrl(QStringLiteral("http://updates.invalid/pkg.deb")), target);
    QString error;
    // Constructing the object already starts the download, and nothing else is called. Connecting
    // afterwards works because the failure is reported later, from the event loop, which the wait
    // below keeps running.
    QObject::connect(&download, &core::UpdateDownload::failed, [&error](const QString& e) { error = e; });
    EXPECT_TRUE(test::waitUntil([&] { return !error.isEmpty(); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(target));
    // Looks at the whole folder and not only at the target, so a partial file under another name
    // would be noticed too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
