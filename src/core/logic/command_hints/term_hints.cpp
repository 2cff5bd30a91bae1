/*
 * Works out what the terminal's hint popup lists and where it sits, which directory a typed cd
 * leads to, and what part of an outside text may be used. The functions share no changing state;
 * results pass through the caller. The argument found by cdArgument is what resolveDirectory
 * takes, and the length of the list from filterCommands is the hint count that placePopup needs.
 */
#include "core/logic/command_hints/term_hints.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <QCoreApplication>

namespace orvane::core {

// Case counts here although the index ignores it: typing "LS" can find "ls" in the index, but the
// exact prefix test drops it. Catalogue entries are the index's own shared objects, so a later
// updateUsage on one affects the next sort; the other entries are new objects on every call.
QList<ShortcutCommandPtr> TermHints::filterCommands(const QString& text, const QStringList& history,
                                                    const ShortcutSearchService& search)
{
    if (text.isEmpty())
        return {};
    QList<ShortcutCommandPtr> result;
    auto ai = std::make_shared<ShortcutCommand>();
    ai->command = QStringLiteral("AI");
    ai->description = QCoreApplication::translate("TermHints", "使用AI查询");
    ai->type = CommandType::ai;
    result.append(ai);

    QSet<QString> fromHistory;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& line : history) {
        if (!line.startsWith(text) || fromHistory.contains(line))
            continue;
        fromHistory.insert(line);
        auto entry = std::make_shared<ShortcutCommand>();
        entry->command = line;
        entry->description = QCoreApplication::translate("TermHints", "历史命令");
        entry->type = CommandType::history;
        // Count and time do not affect the order here, because only the catalogue entries are
        // sorted.
        entry->usageCount = 999999;
        entry->lastUsedTime = now;
        result.append(entry);
    }

    // A separate list, because the one returned by search belongs to the index and must not be
    // reordered.
    QList<ShortcutCommandPtr> catalogue;
    for (const ShortcutCommandPtr& entry : search.search(text)) {
        if (entry->command.startsWith(text) && !fromHistory.contains(entry->command))
            catalogue.append(entry);
    }
    // The sort is stable, so entries with equal count and time, such as those never used, keep
    // their catalogue order.
    std::stable_sort(catalogue.begin(), catalogue.end(), [](const ShortcutCommandPtr& a, const ShortcutCommandPtr& b) {
        const int ua = a->usageCount.value_or(0), ub = b->usageCount.value_or(0);
        if (ua != ub)
            return ua > ub;
        const qint64 ta = a->lastUsedTime ? a->lastUsedTime->toMSecsSinceEpoch() : 0;
        const qint64 tb = b->lastUsedTime ? b->lastUsedTime->toMSecsSinceEpoch() : 0;
        return ta > tb;
    });
    result.append(catalogue);
    return result;
}

int TermHints::popupHeight(int hintCount)
{
    // No hints still give one row: 0 gives 54, 3 give 162, and 4 or more give 216.
    return std::clamp(hintCount * rowHeight, rowHeight, 4 * rowHeight);
}

QPoint TermHints::placePopup(const QRect& cursor, const QSize& view, int hintCount)
{
    const int height = popupHeight(hintCount);
    const int l = cursor.left(), t = cursor.top(), w = view.width(), h = view.height();
    int left = l + 30;
    // With a view 800 wide and the cursor at 600, 630 + 280 passes the edge, so left becomes 508.
    if (left + popupWidth > w)
        left = w - popupWidth - 12;
    // Comes after the right-edge correction, so in a view too narrow for both margins the left
    // margin wins.
    if (left < 12)
        left = 12;
    int top = t + 35;
    // Prefers the space above the cursor when the popup does not fit below. With four hints, a
    // view 600 high and the cursor at 500, top is 500 - 216 + 2 = 286. With height 300 and the
    // cursor at 100 neither side fits, so it is set against the bottom edge at 72.
    if (top + height > h)
        top = (t - height - 8 >= 0) ? t - height + 2 : h - height - 12;
    return {left, top};
}

std::optional<QString> TermHints::cdArgument(const QString& command)
{
    // "cd" as a command word: at the start of the line or after a command
    // separator. The line is what the user typed, so no prompt comes first.
    static const QRegularExpression cd(
        QStringLiteral(R"((?:^\s*|[;&|]\s*)cd(?:\s+([^\s;&|]*))?\s*(?=$|[;&|]))"));
    // "ls && cd /tmp" gives "/tmp". "cd a b" does not match, because the end of the line or a
    // separator must follow the single argument.
    const QRegularExpressionMatch match = cd.match(command);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString TermHints::resolveDirectory(const QString& current, const QString& argument, const QString& home)
{
    if (argument.startsWith(QLatin1Char('/')))
        return argument;
    const QString homeDir = home.isEmpty() ? QStringLiteral("/root") : home;
    if (argument == QLatin1String("~"))
        return homeDir;
    // mid(1) drops only the tilde and keeps the slash, so "~/x" becomes home + "/x".
    if (argument.startsWith(QLatin1String("~/")))
        return homeDir + argument.mid(1);
    QString path = current.isEmpty() ? QStringLiteral("/") : current;
    // From "/var/log", "../www" first cuts to "/var", then appends to "/var/www". Empty parts from
    // doubled or trailing slashes are skipped.
    for (const QString& part : argument.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (path == QLatin1String("/"))
                continue;
            const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
            path = path.left(cut);
            // Going up from "/var" cuts at index 0 and leaves nothing, which stands for the root.
            if (path.isEmpty())
                path = QStringLiteral("/");
            continue;
        }
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += part;
    }
    return path;
}

std::optional<QPair<QString, QString>> TermHints::parseAssistantSuggestion(const QString& reply)
{
    // The lazy match still has to end at a brace directly before the closing tag, so nested braces
    // in the JSON are kept.
    static const QRegularExpression result(QStringLiteral(R"(<结果>\s*(\{[\s\S]*?\})\s*</结果>)"));
    const QRegularExpressionMatch match = result.match(reply);
    if (!match.hasMatch())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(match.captured(1).toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    // The command must be a string; a missing description just comes back empty.
    if (!object.value(QStringLiteral("command")).isString())
        return std::nullopt;
    return QPair<QString, QString>(object.value(QStringLiteral("command")).toString(),
                                   object.value(QStringLiteral("description")).toString());
}

QString TermHints::outsideLine(const QString& text, bool* moreLines)
{
    QString normalised = text;
    // CRLF is replaced first, otherwise it would turn into two line breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    // value() gives an empty string when every line is blank, where indexing would run past the
    // end.
    QString line = lines.value(first);
    // Must precede the removal below: a tab is a control character itself, and "a\tb" would
    // otherwise become "ab".
    line.replace(u'\t', u' ');
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (moreLines) {
        *moreLines = false;
        for (qsizetype i = first + 1; i < lines.size(); ++i)
            *moreLines = *moreLines || !lines[i].trimmed().isEmpty();
    }
    return line;
}

} // namespace orvane::core
