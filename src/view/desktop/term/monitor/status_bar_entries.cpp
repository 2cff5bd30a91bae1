/*
 * Holds the program-wide registry that links each status bar entry to the action a feature
 * supplies, next to the fixed look of the entries. A bar walks `all()`, asks `action()` for each
 * entry, skips those without one and takes the rest of the display from `look()`. Registration
 * therefore has to come before a bar reads the registry.
 */
#include "view/desktop/term/monitor/status_bar_entries.h"

#include "view/common/theme/app_colors.h"

#include <QHash>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// A function-local static is built on first use, so a registration that runs during static
// initialisation still finds it ready. The hash has no lock of its own; register and look up on
// one thread.
QHash<StatusBarEntry, StatusBarAction>& actions()
{
    static QHash<StatusBarEntry, StatusBarAction> registered;
    return registered;
}

} // namespace

void StatusBarEntries::registerAction(StatusBarEntry entry, StatusBarAction action)
{
    // Registering an entry again replaces its earlier action.
    actions().insert(entry, std::move(action));
}

std::optional<StatusBarAction> StatusBarEntries::action(StatusBarEntry entry)
{
    const auto it = actions().constFind(entry);
    // An action whose `pressed` is empty counts as not registered, so callers may call `pressed`
    // without testing it.
    if (it == actions().cend() || !it->pressed)
        return std::nullopt;
    // Returns a copy, which a later registration does not change.
    return *it;
}

QList<StatusBarEntry> StatusBarEntries::all()
{
    // An entry missing from this list would never reach a bar that walks it, even with an action
    // registered.
    return {StatusBarEntry::Editor,    StatusBarEntry::BatchRun,  StatusBarEntry::Tunnels,
            StatusBarEntry::Highlight, StatusBarEntry::ShortcutKeys, StatusBarEntry::Reconnect,
            StatusBarEntry::Assistant, StatusBarEntry::Commands,  StatusBarEntry::Recording};
}

StatusBarEntries::Look StatusBarEntries::look(StatusBarEntry entry)
{
    // There is no `default`, so compilers that check enum switches can point out a new entry
    // without a look. The values are label, tooltip, icon, pulse colour and half-period; an empty
    // colour and 0 leave the choice to the bar.
    switch (entry) {
    case StatusBarEntry::Editor:
        return {QCoreApplication::translate("StatusBarEntries", "编辑器"), QCoreApplication::translate("StatusBarEntries", "当前暂无文件在编辑"), QStringLiteral("edit_note"), {}, 0};
    case StatusBarEntry::BatchRun:
        return {QCoreApplication::translate("StatusBarEntries", "批执行"), QCoreApplication::translate("StatusBarEntries", "批量执行"), QStringLiteral("add_link"), {}, 0};
    case StatusBarEntry::Tunnels:
        return {QCoreApplication::translate("StatusBarEntries", "隧道"), QCoreApplication::translate("StatusBarEntries", "SSH隧道"), QStringLiteral("compare_arrows"),
                AppColors::color(AppColors::success), 2000};
    case StatusBarEntry::Highlight:
        return {QCoreApplication::translate("StatusBarEntries", "高亮"), QCoreApplication::translate("StatusBarEntries", "自定义高亮"), QStringLiteral("bulb"), {}, 0};
    case StatusBarEntry::ShortcutKeys:
        return {QCoreApplication::translate("StatusBarEntries", "快捷键"), QCoreApplication::translate("StatusBarEntries", "快捷键"), QStringLiteral("keyboard"), {}, 0};
    case StatusBarEntry::Reconnect:
        return {QCoreApplication::translate("StatusBarEntries", "重连"), QCoreApplication::translate("StatusBarEntries", "重连"), QStringLiteral("refresh"), {}, 0};
    case StatusBarEntry::Assistant:
        return {QCoreApplication::translate("StatusBarEntries", "小O助手"), QCoreApplication::translate("StatusBarEntries", "小O助手"), QStringLiteral("bulb_circle"), {}, 0};
    case StatusBarEntry::Commands:
        return {QCoreApplication::translate("StatusBarEntries", "命令"), QCoreApplication::translate("StatusBarEntries", "快捷命令"), QStringLiteral("code"), {}, 0};
    case StatusBarEntry::Recording:
        return {QCoreApplication::translate("StatusBarEntries", "录制"), QCoreApplication::translate("StatusBarEntries", "会话录制"), QStringLiteral("recording"),
                AppColors::color(AppColors::danger), 1000};
    }
    // Reached only for a value outside the enum, which gets an empty look.
    return {};
}

} // namespace orvane::view
