#include "../service_fixture.h"

#include "core/logic/config/config_state.h"
#include "platform/paths/standard_dirs.h"

#include <QDir>

using namespace orvane;
using core::ConfigItem;
using core::ConfigOption;
using core::ConfigServiceLogic;
using core::ConfigValue;

namespace {

const QStringList catalogueKeys{
    "shortcuts", "is_first_run", "is_import_old_data", "syn_pwd", "right_click_func", "sync_time",
    "term_font_size", "select_copy", "sftp_auto_follow", "term_command_tips", "open_sync", "background_image",
    "background_opa", "term_theme", "term_auto_close_menu", "term_auto_open_panel", "term_auto_start_log",
    "font_family_term", "font_family", "sftp_download_path", "connect_timeout", "language", "cloud_server"};

QStringList keys(const QList<ConfigItem>& items)
{
    QStringList result;
    for (const ConfigItem& c : items)
        result << c.name;
    return result;
}

// The default description differs from the catalogue's on purpose, so a merge that failed to
// replace it would show.
ConfigItem stored(const char* name, const char* type, ConfigValue value, const QString& tips = QStringLiteral("old tips"))
{
    ConfigItem c;
    c.name = QString::fromLatin1(name);
    c.tips = tips;
    c.type = QString::fromLatin1(type);
    c.value = std::move(value);
    c.group = QStringLiteral("终端");
    return c;
}

// Must equal the catalogue's options for sync_time in values, texts and order, since the tests
// compare the lists as a whole.
QList<ConfigOption> syncOptions()
{
    return {{1, QStringLiteral("软件关闭前"), QStringLiteral("软件关闭前")},
            {2, QStringLiteral("发生修改时"), QStringLiteral("发生修改时")},
            {3, QStringLiteral("不自动同步"), QStringLiteral("不自动同步")}};
}

using ConfigServiceTest = test::ServiceFixture;

} // namespace

TEST_F(ConfigServiceTest, AFirstStartStoresTheWholeCatalogueWithItsDefaults)
{
    ConfigServiceLogic& service = ConfigServiceLogic::instance();
    ASSERT_TRUE(service.initialMerge()) << service.initialMerge().error().toStdString();
    QStringList sorted = catalogueKeys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys(service.state().configs.items()), sorted) << "all 23, in key order";
    EXPECT_EQ(box("configs")->length(), 23);
    EXPECT_EQ(service.state().version.value(), QStringLiteral("2.0.9"));

    struct Case {
        const char* key;
        const char* type;
        ConfigValue value;
    };
    const Case cases[] = {
        {"shortcuts", "text", QString()},
        {"is_first_run", "switch", true},
        {"right_click_func", "option", qint64(2)},
        {"sync_time", "option", qint64(1)},
        {"term_font_size", "number", qint64(16)},
        {"term_command_tips", "switch", false},
        {"background_opa", "number", qint64(0)},
        {"connect_timeout", "number", qint64(20)},
        {"term_theme", "text", QString()},
        {"term_auto_open_panel", "switch", true},
        {"font_family", "text", QStringLiteral("默认")},
        {"sftp_download_path", "text",
         QDir::toNativeSeparators(QDir(platform::StandardDirs::downloadsDir()).filePath(QStringLiteral("OrvaneDownload")))},
    };
    for (const Case& c : cases) {
        const std::optional<ConfigItem> item = service.loadConfig(QString::fromLatin1(c.key));
        ASSERT_TRUE(item) << c.key;
        EXPECT_EQ(item->type, QString::fromLatin1(c.type)) << c.key;
        EXPECT_EQ(item->value, c.value) << c.key;
    }
    const ConfigItem sync = *service.loadConfig(QStringLiteral("sync_time"));
    EXPECT_EQ(sync.tips, QStringLiteral("云同步自动同步时机"));
    EXPECT_EQ(sync.group, QStringLiteral("终端"));
    EXPECT_EQ(sync.options, syncOptions());
    EXPECT_EQ(service.loadConfig(QStringLiteral("font_family"))->group, QStringLiteral("通用"));
    EXPECT_EQ(service.loadConfig(QStringLiteral("open_sync"))->group, QStringLiteral("杂项"));
}

TEST_F(ConfigServiceTest, TheMergeKeepsUserValuesUnlessTheirKindOrOptionsChanged)
{
    // What an earlier version of the program may have left in the box.
    auto configs = box("configs");
    ConfigItem rightClick = stored("right_click_func", "option", qint64(1));
    rightClick.tips = QStringLiteral("终端右键点击事件");
    rightClick.options = QList<ConfigOption>{{1, QStringLiteral("粘贴"), QStringLiteral("粘贴")},
                                             {2, QStringLiteral("打开右键菜单"), QStringLiteral("打开右键菜单")}};
    ConfigItem syncTime = stored("sync_time", "option", qint64(3));
    syncTime.options = syncOptions().mid(0, 2); // an older, shorter option list
    ConfigItem theme = stored("term_theme", "text", QStringLiteral("Dracula"));
    const ConfigItem items[] = {
        rightClick,
        syncTime,
        stored("term_font_size", "text", QStringLiteral("20")),
        stored("select_copy", "switch", false),
        theme,
        stored("theme_model", "number", qint64(2)),
        stored("legacy_setting", "text", QStringLiteral("x")),
    };
    for (const ConfigItem& item : items)
        ASSERT_TRUE(configs->save(item));
    ASSERT_TRUE(configs->put(core::StoreKey::integer(7), QStringLiteral("stray")));
    configs.reset();

    ConfigServiceLogic& service = ConfigServiceLogic::instance();
    ASSERT_TRUE(service.initialMerge());

    struct Case {
        const char* key;
        ConfigValue value;
    };
    const Case cases[] = {
        {"right_click_func", qint64(1)},   // same options: the choice survives
        {"sync_time", qint64(1)},          // option list changed: back to the default
        {"term_font_size", qint64(16)},    // was text, now a number: the default
        {"select_copy", false},            // same kind: the user's value
        {"term_theme", QStringLiteral("Dracula")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.loadConfig(QString::fromLatin1(c.key))->value, c.value) << c.key;
    EXPECT_EQ(service.loadConfig(QStringLiteral("term_font_size"))->type, QStringLiteral("number"));
    EXPECT_EQ(service.loadConfig(QStringLiteral("sync_time"))->options, syncOptions());
    EXPECT_EQ(service.loadConfig(QStringLiteral("select_copy"))->tips, QStringLiteral("终端选中文本自动复制"))
        << "descriptions always follow the catalogue";
    EXPECT_FALSE(service.loadConfig(QStringLiteral("theme_model")));
    EXPECT_FALSE(service.loadConfig(QStringLiteral("legacy_setting")));
    EXPECT_EQ(box("configs")->length(), 23);
    EXPECT_EQ(service.state().configs.size(), 23);

    // The surviving choice survives the next start too. An option setting
    // stored without options, or with one option relabelled, falls back to
    // its default.
    ConfigItem relabelled = *service.loadConfig(QStringLiteral("right_click_func"));
    (*relabelled.options)[1].tips = QStringLiteral("菜单");
    ASSERT_TRUE(service.saveConfig(relabelled));
    ConfigItem bare = *service.loadConfig(QStringLiteral("sync_time"));
    bare.options.reset();
    bare.value = qint64(3);
    ASSERT_TRUE(service.saveConfig(bare));
    ASSERT_TRUE(service.updateConfig(QStringLiteral("select_copy"), true));
    restart();
    EXPECT_EQ(ConfigServiceLogic::instance().loadInteger(QStringLiteral("right_click_func")), 2);
    EXPECT_EQ(ConfigServiceLogic::instance().loadInteger(QStringLiteral("sync_time")), 1);
    EXPECT_EQ(ConfigServiceLogic::instance().loadConfig(QStringLiteral("sync_time"))->options, syncOptions());
    EXPECT_EQ(ConfigServiceLogic::instance().loadSwitch(QStringLiteral("select_copy")), true);
}

TEST_F(ConfigServiceTest, UpdatesOfKnownKeysPersistAndUnknownKeysAreIgnored)
{
    ConfigServiceLogic& service = ConfigServiceLogic::instance();
    int notifications = 0;
    QObject::connect(&service.state().configs, &platform::ObservableBase::changed, [&] { ++notifications; });

    // An unknown key counts as success, so the returned status does not tell a caller whether
    // anything was stored.
    ASSERT_TRUE(service.updateConfig(QStringLiteral("theme_model"), qint64(1)));
    EXPECT_FALSE(service.loadConfig(QStringLiteral("theme_model")));
    EXPECT_EQ(notifications, 0);

    ASSERT_TRUE(service.updateConfig(QStringLiteral("term_font_size"), qint64(20)));
    // The test asks for at least one signal and leaves open how many a single update sends.
    EXPECT_GT(notifications, 0);
    const auto listed = std::find_if(service.state().configs.begin(), service.state().configs.end(),
                                     [](const ConfigItem& c) { return c.name == QLatin1String("term_font_size"); });
    EXPECT_EQ(listed->value, ConfigValue(qint64(20)));

    restart();
    EXPECT_EQ(ConfigServiceLogic::instance().loadInteger(QStringLiteral("term_font_size")), 20);
    // The typed loaders do not convert: the number 20 is not offered as the text "20".
    EXPECT_FALSE(ConfigServiceLogic::instance().loadText(QStringLiteral("term_font_size"))) << "wrong kind reads as nothing";
}

TEST_F(ConfigServiceTest, SaveConfigIsReadAtOnceWhileTheListWaitsForTheNextMerge)
{
    ConfigServiceLogic& service = ConfigServiceLogic::instance();
    // Works without an explicit initialMerge(), so the settings are already there when the service
    // is handed out.
    ConfigItem opacity = *service.loadConfig(QStringLiteral("background_opa"));
    opacity.value = qint64(30);
    ASSERT_TRUE(service.saveConfig(opacity));
    EXPECT_EQ(service.loadInteger(QStringLiteral("background_opa")), 30);
    const auto listed = std::find_if(service.state().configs.begin(), service.state().configs.end(),
                                     [](const ConfigItem& c) { return c.name == QLatin1String("background_opa"); });
    // The list still shows the default 0 while the loader already returns 30. Code that needs
    // observers to see a change at once has to use updateConfig().
    EXPECT_EQ(listed->value, ConfigValue(qint64(0)));
}

TEST_F(ConfigServiceTest, AFailedUpdateReturnsTheErrorAndChangesNothing)
{
    // Fetched before the failure is set up, so that the settings are in place and the update is
    // the one write that fails.
    ConfigServiceLogic& service = ConfigServiceLogic::instance();
    const core::StoreStatus status =
        onFullDisk("configs", [&] { return service.updateConfig(QStringLiteral("term_font_size"), qint64(30)); });
    EXPECT_FALSE(status);
    // The new value must not show in memory when its write failed. The check after the restart
    // covers the box in the same way: both still hold the default 16.
    EXPECT_EQ(service.loadInteger(QStringLiteral("term_font_size")), 16);
    restart();
    EXPECT_EQ(ConfigServiceLogic::instance().loadInteger(QStringLiteral("term_font_size")), 16);
}
