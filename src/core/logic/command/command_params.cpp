/*
 * Finds placeholders of the form {[$name]} in a command and replaces them with given values.
 * extractSpecialParams does the scan for the other two: distinctParams reduces it to one entry per
 * placeholder, and fill goes through every occurrence. Both identify a placeholder by its full
 * text, not the bare name.
 */
#include "core/logic/command/command_params.h"

#include <QRegularExpression>
#include <QSet>

namespace orvane::core {

namespace {

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

} // namespace

QList<CodeParam> CommandParams::extractSpecialParams(const QString& code)
{
    // No line break of any kind inside a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\[\\$([^\\r\\n\\x{2028}\\x{2029}]*?)\\]\\}"));
    QList<CodeParam> params;
    for (auto it = placeholder.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        CodeParam param;
        // In "ls {[$dir]}" start is 3 and end, one past the match, is 11.
        param.start = match.capturedStart(0);
        param.end = match.capturedEnd(0);
        param.content = match.captured(0);
        param.paramName = match.captured(1);
        params.append(param);
    }
    return params;
}

QList<CodeParam> CommandParams::distinctParams(const QString& code)
{
    QList<CodeParam> distinct;
    QSet<QString> seen;
    for (const CodeParam& param : extractSpecialParams(code)) {
        if (!seen.contains(param.content)) {
            seen.insert(param.content);
            distinct.append(param);
        }
    }
    return distinct;
}

QString CommandParams::fill(const QString& code, const QHash<QString, QString>& valueByContent)
{
    QString text;
    text.reserve(code.size());
    qsizetype copied = 0;
    for (const CodeParam& param : extractSpecialParams(code)) {
        const auto value = valueByContent.constFind(param.content);
        // copied stays where it is, so the placeholder goes out unchanged with the next piece of
        // text.
        if (value == valueByContent.constEnd())
            continue;
        text += QStringView(code).mid(copied, param.start - copied);
        // The value goes straight to the output and is not scanned again, so a placeholder inside
        // it stays as text.
        text += plainValue(*value);
        copied = param.end;
    }
    text += QStringView(code).mid(copied);
    return text;
}

QString CommandParams::plainValue(const QString& value)
{
    QString plain;
    plain.reserve(value.size());
    for (const QChar c : value) {
        // Line breaks and tabs are dropped as well, so a value stays on one line.
        if (!isControl(c))
            plain += c;
    }
    return plain;
}

} // namespace orvane::core
