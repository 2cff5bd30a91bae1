#include "core/i18n/messages.h"

#include "platform/registry/registry.h"

namespace orvane::core {

namespace {

// Chinese interface text -> English.
const QList<QPair<QString, QString>>& englishTable()
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("确定要退出Orvane吗?"), QStringLiteral("Are you sure you want to quit Orvane?")},
        {QStringLiteral("确定"), QStringLiteral("Yes")},
        {QStringLiteral("取消"), QStringLiteral("Cancel")},
        {QStringLiteral("搜索"), QStringLiteral("Search")},
        {QStringLiteral("查找"), QStringLiteral("Find")},
        {QStringLiteral("区分大小写"), QStringLiteral("Match Case")},
        {QStringLiteral("正则表达式"), QStringLiteral("Regular Expression")},
        {QStringLiteral("上一个"), QStringLiteral("Previous")},
        {QStringLiteral("下一个"), QStringLiteral("Next")},
        {QStringLiteral("无效"), QStringLiteral("Invalid")},
        {QStringLiteral("无结果"), QStringLiteral("No results")},
        {QStringLiteral("无法打开链接"), QStringLiteral("Cannot open the link")},
        {QStringLiteral("主机列表"), QStringLiteral("Hosts")},
        {QStringLiteral("快捷命令"), QStringLiteral("Code Snippets")},
        {QStringLiteral("命令市场"), QStringLiteral("Code Store")},
        {QStringLiteral("笔记"), QStringLiteral("Note")},
        {QStringLiteral("主机"), QStringLiteral("Host")},
        {QStringLiteral("搜索主机"), QStringLiteral("Search Host")},
        {QStringLiteral("设置"), QStringLiteral("Settings")},
        {QStringLiteral("系统字体"), QStringLiteral("System Font")},
        {QStringLiteral("可修改为本机已安装的字体名称,当前字体"), QStringLiteral("Can be changed to a font installed on your system. Current font:")},
        {QStringLiteral("自定义高亮"), QStringLiteral("Custom Highlight")},
        {QStringLiteral("用于设置终端的高亮"), QStringLiteral("Used to configure terminal highlight")},
        {QStringLiteral("小伙伴们"), QStringLiteral("Friends")},
        {QStringLiteral("背景设置"), QStringLiteral("Background Settings")},
        {QStringLiteral("选择背景图"), QStringLiteral("Select Background Image")},
        {QStringLiteral("清除背景图"), QStringLiteral("Clear Background Image")},
        {QStringLiteral("背景透明度"), QStringLiteral("Background Opacity")},
        {QStringLiteral("交流群相关"), QStringLiteral("Community Group")},
        {QStringLiteral("软件版本"), QStringLiteral("Software Version")},
        {QStringLiteral("检查更新"), QStringLiteral("Check for Updates")},
        {QStringLiteral("Bug反馈"), QStringLiteral("Bug Report")},
        {QStringLiteral("反馈后可实时跟进进度"), QStringLiteral("You can track the progress after submitting a report")},
        {QStringLiteral("开启"), QStringLiteral("Enable")},
        {QStringLiteral("关闭"), QStringLiteral("Disable")},
        {QStringLiteral("可修改为本机已安装字体的名称,当前字体:"), QStringLiteral("Can be changed to an installed system font. Current font:")},
        {QStringLiteral("请输入新值"), QStringLiteral("Please enter a new value")},
        {QStringLiteral("快捷键映射配置"), QStringLiteral("Shortcut Key Mapping")},
        {QStringLiteral("终端右键点击事件"), QStringLiteral("Terminal Right-click Action")},
        {QStringLiteral("粘贴"), QStringLiteral("Paste")},
        {QStringLiteral("打开右键菜单"), QStringLiteral("Open Context Menu")},
        {QStringLiteral("云同步自动同步时机"), QStringLiteral("Cloud Sync Timing")},
        {QStringLiteral("软件关闭前"), QStringLiteral("Before Closing the App")},
        {QStringLiteral("发生修改时"), QStringLiteral("On Modification")},
        {QStringLiteral("不自动同步"), QStringLiteral("Do Not Sync Automatically")},
        {QStringLiteral("终端默认字体大小(px)"), QStringLiteral("Default Terminal Font Size (px)")},
        {QStringLiteral("终端选中文本自动复制"), QStringLiteral("Auto-Copy Selected Text in Terminal")},
        {QStringLiteral("SFTP自动跟随终端CD跳转目录"), QStringLiteral("Auto-Follow Terminal CD Path in SFTP")},
        {QStringLiteral("快捷命令输入提示"), QStringLiteral("Command Snippet Suggestions")},
        {QStringLiteral("是否开启云同步"), QStringLiteral("Enable Cloud Sync")},
        {QStringLiteral("背景图片"), QStringLiteral("Background Image")},
        {QStringLiteral("打开终端时自动关闭左侧菜单"), QStringLiteral("Auto-Close Left Menu When Opening Terminal")},
        {QStringLiteral("打开终端时自动打开右侧监控面板"), QStringLiteral("Auto-Open Monitor Panel When Opening Terminal")},
        {QStringLiteral("打开终端时自动启动会话录制"), QStringLiteral("Auto-Start Session Recording on Terminal Open")},
        {QStringLiteral("终端字体"), QStringLiteral("Terminal Font")},
        {QStringLiteral("主题模式"), QStringLiteral("Theme Mode")},
        {QStringLiteral("暗色"), QStringLiteral("Dark")},
        {QStringLiteral("亮色"), QStringLiteral("Light")},
        {QStringLiteral("暗色模式"), QStringLiteral("Dark Mode")},
        {QStringLiteral("亮色模式"), QStringLiteral("Light Mode")},
        {QStringLiteral("Sftp文件默认下载路径"), QStringLiteral("Default SFTP Download Path")},
    };
    return table;
}

} // namespace

const QMap<QString, QMap<QString, QString>>& Messages::keys()
{
    static const QMap<QString, QMap<QString, QString>> tables = [] {
        QMap<QString, QString> english;
        QMap<QString, QString> chinese;
        for (const auto& [key, text] : englishTable()) {
            english.insert(key, text);
            chinese.insert(key, key);
        }
        return QMap<QString, QMap<QString, QString>>{{QStringLiteral("en_US"), english},
                                                    {QStringLiteral("zh_CN"), chinese}};
    }();
    return tables;
}

QString Messages::translate(const QString& text, const QLocale& locale)
{
    const QMap<QString, QMap<QString, QString>>& tables = keys();
    // The full locale name, then any table of the same language, then English.
    const QString full = locale.name();
    if (auto it = tables.constFind(full); it != tables.constEnd() && it->contains(text))
        return it->value(text);
    const QString language = full.section(QLatin1Char('_'), 0, 0);
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        if (it.key().section(QLatin1Char('_'), 0, 0) == language && it->contains(text))
            return it->value(text);
    }
    const auto& fallback = tables.value(QStringLiteral("en_US"));
    if (fallback.contains(text))
        return fallback.value(text);
    return text;
}

Messages& Messages::instance()
{
    return platform::Registry::instance().get<Messages>();
}

QString Messages::tr(const QString& text) const
{
    return translate(text, locale.value());
}

QString trText(const QString& text)
{
    return Messages::instance().tr(text);
}

} // namespace orvane::core
