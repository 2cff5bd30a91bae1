/*
 * Builds the list of settings records with their defaults. Name and default come from the typed
 * keys in Settings, while group, description, kind and option labels are added here. The downloads
 * folder is resolved first, and without it no list is made; then the item helpers turn each key
 * into a ConfigItem, and optionItem adds numbered choices to it.
 */
#include "core/logic/config/config_catalogue.h"

#include "core/logic/config/settings.h"
#include "platform/paths/standard_dirs.h"

#include <QDir>

namespace orvane::core {

namespace {

// Group names, descriptions and option labels are stored with each setting
// in Chinese and shown through the translator (context "ConfigCatalogue").

const QString miscellaneous = QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "杂项"));
// The group constants hold the source text itself, since QT_TRANSLATE_NOOP only marks a literal
// for extraction and returns it unchanged. Translation therefore has to happen where the text is
// shown.
const QString terminal = QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "终端"));
const QString general = QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "通用"));

// The step both other helpers end in. The default is a parameter, so that an item can carry a
// value worked out at run time instead of the one in its Setting. It must hold the type
// Settings::stored asks for with this T (integer, truth value or text), or readers will fall back
// to the default.
template <class T>
ConfigItem item(const Setting<T>& setting, const QString& group, const QString& tips, const char* type,
                ConfigValue value)
{
    ConfigItem c;
    c.name = setting.key();
    c.tips = tips;
    c.type = QString::fromLatin1(type);
    c.value = std::move(value);
    c.group = group;
    return c;
}

// Takes the default from the setting itself. An enum is written as its number, so
// SyncTime::BeforeClose becomes 1, which Settings::stored casts back when reading. Text goes
// through Settings::fallback, which decodes the UTF-8 literal into a QString.
template <class T>
ConfigItem item(const Setting<T>& setting, const QString& group, const QString& tips, const char* type)
{
    if constexpr (std::is_enum_v<T>)
        return item(setting, group, tips, type, qint64(setting.fallback));
    else
        return item(setting, group, tips, type, Settings::fallback(setting));
}

// The labels must stand in the order of the enum's numbers, because an option's value is its
// position plus one. For right_click_func the paste label gets 1, equal to
// RightClickAction::Paste, and the menu label gets 2, equal to RightClickAction::Menu. Reordering
// labels without the enum would make a stored number mean another choice.
template <class T>
ConfigItem optionItem(const Setting<T>& setting, const QString& group, const QString& tips, const QStringList& labels)
{
    // The default arrives here as the enum's number and has to be one of the option values made
    // below, from 1 to the number of labels.
    ConfigItem c = item(setting, group, tips, "option");
    QList<ConfigOption> options;
    for (qsizetype i = 0; i < labels.size(); ++i)
        options.append(ConfigOption{qint64(i + 1), labels.at(i), labels.at(i)}); // tips equal the label
    c.options = options;
    return c;
}

// An empty result signals failure, and only then is the error text written, if the caller passed a
// place for it. The path is only put together here; the folder is not created. On Windows,
// "D:/Downloads" gives "D:\Downloads\OrvaneDownload".
QString downloadFolder(QString* error)
{
    const QString downloads = platform::StandardDirs::downloadsDir();
    if (downloads.isEmpty()) {
        if (error)
            *error = QStringLiteral("The downloads folder cannot be resolved");
        return {};
    }
    return QDir::toNativeSeparators(QDir(downloads).filePath(QStringLiteral("OrvaneDownload")));
}

} // namespace

// Makes a new list on each call, so the download path follows the downloads folder as it is
// resolved at that moment.
std::optional<QList<ConfigItem>> ConfigCatalogue::build(QString* error)
{
    // Resolved before any item is built, so a caller gets the whole list or nothing, with the
    // error already set by the helper.
    const QString downloads = downloadFolder(error);
    if (downloads.isEmpty())
        return std::nullopt;
    using S = Settings;
    // The order of the entries is part of the result. The download path is the one entry that
    // passes its value explicitly, as its Setting holds only an empty text. A new choice setting
    // needs its labels in enum order, and a new plain one a kind that suits its value type.
    return QList<ConfigItem>{
        item(S::shortcuts, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "快捷键映射配置")), "text"),
        item(S::isFirstRun, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "是否初次启动")), "switch"),
        item(S::isImportOldData, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "是否已经导入旧数据")), "switch"),
        item(S::synPwd, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "云同步密码")), "text"),
        optionItem(S::rightClickFunc, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "终端右键点击事件")),
                   {QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "粘贴")), QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "打开右键菜单"))}),
        optionItem(S::syncTime, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "云同步自动同步时机")),
                   {QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "软件关闭前")), QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "发生修改时")), QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "不自动同步"))}),
        item(S::termFontSize, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "终端默认字体大小(px)")), "number"),
        item(S::selectCopy, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "终端选中文本自动复制")), "switch"),
        item(S::sftpAutoFollow, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "SFTP自动跟随终端CD跳转目录")), "switch"),
        item(S::termCommandTips, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "快捷命令输入提示")), "switch"),
        item(S::openSync, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "是否开启云同步")), "switch"),
        item(S::backgroundImage, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "背景图片")), "text"),
        item(S::backgroundOpa, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "背景透明度")), "number"),
        item(S::termTheme, miscellaneous, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "终端主题")), "text"),
        item(S::termAutoCloseMenu, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "打开终端时自动关闭左侧菜单")), "switch"),
        item(S::termAutoOpenPanel, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "打开终端时自动打开右侧监控面板")), "switch"),
        item(S::termAutoStartLog, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "打开终端时自动启动会话录制")), "switch"),
        item(S::fontFamilyTerm, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "终端字体")), "text"),
        item(S::fontFamily, general, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "系统字体")), "text"),
        item(S::sftpDownloadPath, general, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "Sftp文件默认下载路径")), "text", downloads),
        item(S::connectTimeout, terminal, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "连接超时时间(秒)")), "number"),
        item(S::cloudServer, general, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "云服务地址")), "text"),
        // Each language is named in its own language.
        optionItem(S::language, general, QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "界面语言")),
                   {QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "跟随系统")), QStringLiteral("中文"), QStringLiteral("English")}),
    };
}

} // namespace orvane::core
