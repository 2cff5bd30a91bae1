// Fuzz target for the helpers that prepare Markdown someone else wrote:
// the emoji short codes of a note's preview and the cutting of an
// assistant's growing answer into segments. Besides crashes and hangs it
// checks that text without a short code, or inside a fenced code block,
// is left as typed; and that the segments do not depend on how the answer
// arrived (split where the input's first byte says, and character by
// character), that a finished segment never changes again, and that the
// whole text is kept.
#include "platform/richtext/emoji_codes.h"
#include "view/desktop/ai/markdown_stream.h"
#include "fuzz_require.h"

#include <cstdint>

namespace {

using orvane::fuzz::require;

using orvane::platform::EmojiCodes;
using orvane::view::MarkdownStream;
using Segment = MarkdownStream::Segment;

bool same(const Segment& a, const Segment& b)
{
    return a.kind == b.kind && a.text == b.text && a.language == b.language && a.closed == b.closed;
}

bool same(const MarkdownStream& a, const MarkdownStream& b)
{
    if (a.segments().size() != b.segments().size() || a.partialLine() != b.partialLine() || a.source() != b.source())
        return false;
    for (qsizetype i = 0; i < a.segments().size(); ++i) {
        if (!same(a.segments()[i], b.segments()[i]))
            return false;
    }
    return true;
}

void emoji(const QString& text)
{
    const EmojiCodes& codes = EmojiCodes::instance();
    const QString replaced = codes.replaceIn(text);
    if (!text.contains(u':'))
        require(replaced == text);
    if (!text.contains(QLatin1String("```")) && !text.contains(u'\n') && !text.contains(u'\r')) {
        const QString fenced = QStringLiteral("```\n") + text + QStringLiteral("\n```\n");
        require(codes.replaceIn(fenced) == fenced);
        if (!text.contains(u'`')) {
            const QString span = u'`' + text + u'`';
            require(codes.replaceIn(span) == span);
        }
    }
}

void stream(const QString& text, qsizetype cut)
{
    MarkdownStream whole;
    whole.append(text);
    QString lines = text; // "\r\n" and a lone "\r" are line breaks
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    require(whole.source() == lines);

    MarkdownStream split;
    split.append(text.left(cut));
    split.append(text.mid(cut));
    require(same(split, whole));

    if (text.size() > 2048)
        return;
    MarkdownStream growing;
    for (QChar c : text) {
        const QList<Segment> before = growing.segments();
        growing.append(QString(c));
        require(growing.segments().size() >= before.size());
        for (qsizetype i = 0; i + 1 < before.size(); ++i)
            require(same(growing.segments()[i], before[i]));
        for (qsizetype i = 0; i < growing.segments().size(); ++i)
            growing.shownText(i);
    }
    require(same(growing, whole));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    emoji(text);
    stream(text, text.isEmpty() ? 0 : qsizetype(data[0]) % (text.size() + 1));
    return 0;
}
