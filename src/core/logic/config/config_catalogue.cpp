#include "core/logic/config/config_catalogue.h"

#include "core/logic/config/config_keys.h"
#include "platform/paths/standard_dirs.h"

#include <QDir>

namespace orvane::core {

namespace {

const QString miscellaneous = QStringLiteral("杂项");
const QString terminal = QStringLiteral("终端");
const QString general = QStringLiteral("通用");

ConfigItem item(const char* key, const QString& group, const QString& tips, const char* type, ConfigValue value)
{
    ConfigItem c;
    c.name = QString::fromLatin1(key);
    c.tips = tips;
    c.type = QString::fromLatin1(type);
    c.value = std::move(value);
    c.group = group;
    return c;
}

ConfigItem optionItem(const char* key, const QString& group, const QString& tips, qint64 value,
                      const QStringList& labels)
{
    ConfigItem c = item(key, group, tips, "option", value);
    QList<ConfigOption> options;
    for (qsizetype i = 0; i < labels.size(); ++i)
        options.append(ConfigOption{qint64(i + 1), labels.at(i), labels.at(i)}); // tips equal the label
    c.options = options;
    return c;
}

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

std::optional<QList<ConfigItem>> ConfigCatalogue::build(QString* error)
{
    const QString downloads = downloadFolder(error);
    if (downloads.isEmpty())
        return std::nullopt;
    using K = ConfigKeys;
    const QString defaultFont = QString::fromUtf8(K::defaultFont);
    return QList<ConfigItem>{
        item(K::shortcuts, miscellaneous, QStringLiteral("快捷键映射配置"), "text", QString()),
        item(K::isFirstRun, miscellaneous, QStringLiteral("是否初次启动"), "switch", true),
        item(K::isImportOldData, miscellaneous, QStringLiteral("是否已经导入旧数据"), "switch", false),
        item(K::synPwd, miscellaneous, QStringLiteral("云同步密码"), "text", QString()),
        optionItem(K::rightClickFunc, terminal, QStringLiteral("终端右键点击事件"), K::rightClickMenu,
                   {QStringLiteral("粘贴"), QStringLiteral("打开右键菜单")}),
        optionItem(K::syncTime, terminal, QStringLiteral("云同步自动同步时机"), K::syncBeforeClose,
                   {QStringLiteral("软件关闭前"), QStringLiteral("发生修改时"), QStringLiteral("不自动同步")}),
        item(K::termFontSize, terminal, QStringLiteral("终端默认字体大小(px)"), "number", qint64(16)),
        item(K::selectCopy, terminal, QStringLiteral("终端选中文本自动复制"), "switch", true),
        item(K::sftpAutoFollow, terminal, QStringLiteral("SFTP自动跟随终端CD跳转目录"), "switch", true),
        item(K::termCommandTips, terminal, QStringLiteral("快捷命令输入提示"), "switch", false),
        item(K::openSync, miscellaneous, QStringLiteral("是否开启云同步"), "switch", false),
        item(K::backgroundImage, miscellaneous, QStringLiteral("背景图片"), "text", QString()),
        item(K::backgroundOpa, miscellaneous, QStringLiteral("背景透明度"), "number", qint64(0)),
        item(K::termTheme, miscellaneous, QStringLiteral("终端主题"), "text", QString()),
        item(K::termAutoCloseMenu, terminal, QStringLiteral("打开终端时自动关闭左侧菜单"), "switch", false),
        item(K::termAutoOpenPanel, terminal, QStringLiteral("打开终端时自动打开右侧监控面板"), "switch", true),
        item(K::termAutoStartLog, terminal, QStringLiteral("打开终端时自动启动会话录制"), "switch", false),
        item(K::fontFamilyTerm, terminal, QStringLiteral("终端字体"), "text", defaultFont),
        item(K::fontFamily, general, QStringLiteral("系统字体"), "text", defaultFont),
        item(K::sftpDownloadPath, general, QStringLiteral("Sftp文件默认下载路径"), "text", downloads),
    };
}

} // namespace orvane::core
