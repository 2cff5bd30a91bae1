#include "view/desktop/command_market/market_text.h"

namespace orvane::view {

namespace {

QChar picture(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return QChar(char16_t(0x2400 + u));
    if (u == 0x7F)
        return QChar(char16_t(0x2421));
    return QChar(char16_t(0xFFFD));
}

bool isControl(QChar c)
{
    // C0, DEL and C1 controls, and the bidirectional overrides and
    // isolates, which could make text read in another order than stored.
    const char16_t u = c.unicode();
    return c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString shownLine(const QString& text, qsizetype maxChars)
{
    QString line;
    line.reserve(std::min(text.size(), maxChars + 1));
    for (const QChar c : text) {
        if (line.size() >= maxChars) {
            line += u'…';
            break;
        }
        if (c == u'\n' || c == u'\r' || c == u'\t')
            line += u' ';
        else if (isControl(c))
            line += picture(c);
        else
            line += c;
    }
    return line;
}

QString shownLines(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text)
        shown += (c == u'\n' || c == u'\t' || !isControl(c)) ? c : picture(c);
    return shown;
}

} // namespace orvane::view
