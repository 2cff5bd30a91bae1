/*
 * Replaces emoji short codes in Markdown through a table loaded once and shared through a single
 * instance. The text is split into lines to find fenced code blocks, which are copied as they are.
 * The lines between fences are gathered and scanned together, character by character; the scan
 * copies code spans whole and looks up names between colons.
 */
#include "platform/richtext/emoji_codes.h"

#include "platform/resources/tsv_resource.h"

#include <QStringList>

namespace orvane::platform {

namespace {

bool isCodeChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '+' || u == '-';
}

// A fence opens or closes a fenced code block: up to three spaces, then
// three or more backticks or tildes.
QString fenceOf(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && i < 3 && line[i] == QLatin1Char(' '))
        ++i;
    if (i >= line.size() || (line[i] != QLatin1Char('`') && line[i] != QLatin1Char('~')))
        return {};
    const QChar mark = line[i];
    qsizetype n = 0;
    while (i + n < line.size() && line[i + n] == mark)
        ++n;
    // Fewer than three marks are no fence, so an empty result means an ordinary line, for example
    // for "``x".
    return n >= 3 ? QString(n, mark) : QString();
}

} // namespace

const EmojiCodes& EmojiCodes::instance()
{
    static const EmojiCodes codes;
    return codes;
}

EmojiCodes::EmojiCodes()
{
    for (const auto& [name, emoji] : readTsvResource(QStringLiteral(":/orvane/emoji/shortcodes.tsv")))
        m_emoji.insert(name, emoji);
}

QString EmojiCodes::replaceInText(QStringView text) const
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('`')) {
            // A code span: a run of backticks up to the next run as long.
            qsizetype n = 0;
            while (i + n < text.size() && text[i + n] == QLatin1Char('`'))
                ++n;
            const QString run(n, QLatin1Char('`'));
            qsizetype end = i + n; // no closing run: the backticks are plain text
            for (qsizetype from = i + n;;) {
                // The search can land on a longer run: for "``" it also finds "```", so the run is
                // measured and, being three long, skipped whole.
                const qsizetype close = text.indexOf(run, from);
                if (close < 0)
                    break;
                qsizetype m = 0;
                while (close + m < text.size() && text[close + m] == QLatin1Char('`'))
                    ++m;
                if (m == n) {
                    end = close + n;
                    break;
                }
                from = close + m;
            }
            out.append(text.mid(i, end - i));
            i = end;
            continue;
        }
        if (c == QLatin1Char(':')) {
            qsizetype j = i + 1;
            while (j < text.size() && isCodeChar(text[j]))
                ++j;
            if (j > i + 1 && j < text.size() && text[j] == QLatin1Char(':')) {
                // An unknown name costs just its opening colon, so in ":a:smile:", with no "a" in
                // the table, the second colon can still open ":smile:".
                const QString emoji = m_emoji.value(text.mid(i + 1, j - i - 1).toString());
                if (!emoji.isEmpty()) {
                    out.append(emoji);
                    i = j + 1;
                    continue;
                }
            }
        }
        out.append(c);
        ++i;
    }
    return out;
}

QString EmojiCodes::replaceIn(const QString& markdown) const
{
    if (!markdown.contains(QLatin1Char(':')))
        return markdown;
    QString out;
    out.reserve(markdown.size());
    QString openFence;
    QString paragraph; // lines outside fences, replaced together (code spans may span lines)
    auto flush = [&] {
        out.append(replaceInText(paragraph));
        paragraph.clear();
    };
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // The last piece of the split had no newline after it, so none is added.
        const QString lineEnd = n + 1 < lines.size() ? QStringLiteral("\n") : QString();
        const QString fence = fenceOf(line);
        if (openFence.isEmpty() && !fence.isEmpty()) {
            // Earlier lines must reach the output before the fence, and flushing here also keeps a
            // code span from running on into the block.
            flush();
            openFence = fence;
            out.append(line + lineEnd);
        } else if (!openFence.isEmpty()) {
            // A block closes on a line holding nothing but the same mark, at least as long: "```"
            // is closed by "````" but not by "~~~" or "```cpp".
            if (!fence.isEmpty() && fence.at(0) == openFence.at(0) && fence.size() >= openFence.size() &&
                line.trimmed() == fence)
                openFence.clear();
            out.append(line + lineEnd);
        } else {
            paragraph.append(line + lineEnd);
        }
    }
    flush();
    return out;
}

} // namespace orvane::platform
