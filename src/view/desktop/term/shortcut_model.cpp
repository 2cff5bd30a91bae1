/*
 * Converts the terminal's shortcut entries to and from stored JSON text and supplies the built-in
 * list. Writing turns entries into objects, then an array, then compact text; reading goes the
 * same way back and rejects text of the wrong shape. The six key strings are spelled out once per
 * direction, so a key renamed on one side only would make that field read back as its default,
 * with no error.
 */
#include "view/desktop/term/shortcut_model.h"

#include <QJsonDocument>
#include <QCoreApplication>

namespace orvane::view {

QJsonObject ShortcutModel::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("isCtrlEnabled"), isCtrlEnabled},
                       {QStringLiteral("isShiftEnabled"), isShiftEnabled},
                       {QStringLiteral("isAltEnabled"), isAltEnabled},
                       {QStringLiteral("targetKey"), targetKey}};
}

// Lenient by design of `QJsonValue`: a missing key or a value of another type becomes an empty
// string or false, so `{}` yields a blank entry instead of a failure.
ShortcutModel ShortcutModel::fromJson(const QJsonObject& o)
{
    ShortcutModel m;
    m.name = o.value(QStringLiteral("name")).toString();
    m.description = o.value(QStringLiteral("description")).toString();
    m.isCtrlEnabled = o.value(QStringLiteral("isCtrlEnabled")).toBool(false);
    m.isShiftEnabled = o.value(QStringLiteral("isShiftEnabled")).toBool(false);
    m.isAltEnabled = o.value(QStringLiteral("isAltEnabled")).toBool(false);
    m.targetKey = o.value(QStringLiteral("targetKey")).toString();
    return m;
}

// `QT_TRANSLATE_NOOP` only marks the descriptions for extraction. The list carries the source text
// whatever the interface language, and a lookup needs the same "ShortcutModel" context.
QList<ShortcutModel> ShortcutModel::defaults()
{
    auto s = [](const char* name, const char* description, bool ctrl, bool shift, bool alt, const char* key) {
        // Aggregate initialisation follows the field order of the struct. Reordering its three
        // bool fields would still compile and silently swap modifiers.
        return ShortcutModel{QString::fromUtf8(name), QString::fromUtf8(description), ctrl, shift, alt,
                             QString::fromUtf8(key)};
    };
    return {
        s("open_help", QT_TRANSLATE_NOOP("ShortcutModel", "打开快捷键说明"), true, false, false, "F1"),
        s("copy", QT_TRANSLATE_NOOP("ShortcutModel", "复制终端内容"), true, true, false, "C"),
        s("paste", QT_TRANSLATE_NOOP("ShortcutModel", "粘贴内容到终端"), true, true, false, "V"),
        s("all_select", QT_TRANSLATE_NOOP("ShortcutModel", "全选终端内容"), true, true, false, "A"),
        // Ctrl+R, Ctrl+N and Ctrl+W stay the shell's (history search, next
        // line, delete a word): the tab actions take Ctrl+Shift.
        s("ai", QT_TRANSLATE_NOOP("ShortcutModel", "打开Ai助手"), true, true, false, "R"),
        s("copy_term", QT_TRANSLATE_NOOP("ShortcutModel", "复制当前终端"), true, true, false, "N"),
        s("next_term", QT_TRANSLATE_NOOP("ShortcutModel", "切换到下一个标签"), false, false, true, "TAB"),
        s("previous_term", QT_TRANSLATE_NOOP("ShortcutModel", "切换到上一个标签"), false, false, true, "Q"),
        s("close_term", QT_TRANSLATE_NOOP("ShortcutModel", "关闭当前标签"), true, true, false, "W"),
        s("font_add_term", QT_TRANSLATE_NOOP("ShortcutModel", "增大字体"), true, false, false, "="),
        s("font_miniSh_term", QT_TRANSLATE_NOOP("ShortcutModel", "减小字体"), true, false, false, "-"),
    };
}

QString ShortcutModel::listToJson(const QList<ShortcutModel>& list)
{
    QJsonArray array;
    for (const ShortcutModel& m : list)
        array.append(m.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QList<ShortcutModel>> ShortcutModel::listFromJson(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // All or nothing: `[{}, 3]` gives nullopt, not a list of one. `[]` is valid and gives an empty
    // list, so callers can tell "no entries" from "unreadable".
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<ShortcutModel> list;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject())
            return std::nullopt;
        list.append(fromJson(v.toObject()));
    }
    return list;
}

} // namespace orvane::view
