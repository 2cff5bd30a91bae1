#include "view/desktop/ai/markdown_stream.h"

namespace orvane::view {

namespace {

// A fence line: up to three spaces, then three or more ` or ~.
bool fenceOf(const QString& line, QChar* mark, qsizetype* length, QString* info)
{
    qsizetype i = 0;
    while (i < line.size() && i < 3 && line[i] == u' ')
        ++i;
    if (i >= line.size() || (line[i] != u'`' && line[i] != u'~'))
        return false;
    const QChar c = line[i];
    qsizetype n = 0;
    while (i + n < line.size() && line[i + n] == c)
        ++n;
    if (n < 3)
        return false;
    const QString rest = line.mid(i + n).trimmed();
    if (c == u'`' && rest.contains(u'`'))
        return false;
    *mark = c;
    *length = n;
    *info = rest.section(u' ', 0, 0);
    return true;
}

} // namespace

void MarkdownStream::append(const QString& text)
{
    m_source.reserve(m_source.size() + text.size());
    for (const QChar c : text) {
        if (c == u'\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == u'\r';
        if (c == u'\r' || c == u'\n') {
            m_source += u'\n';
            takeLine(std::exchange(m_partial, {}));
            continue;
        }
        m_source += c;
        m_partial += c;
    }
    // An unfinished line of prose shows at once, in a segment of its own
    // when the last one is finished.
    if (!m_partial.isEmpty() && m_fenceLength == 0)
        openSegment(Segment::Kind::Prose);
}

MarkdownStream::Segment& MarkdownStream::openSegment(Segment::Kind kind)
{
    if (m_segments.isEmpty() || m_segments.last().closed || m_segments.last().kind != kind)
        m_segments.append(Segment{kind, {}, {}, false});
    return m_segments.last();
}

void MarkdownStream::takeLine(const QString& line)
{
    QChar mark;
    qsizetype length = 0;
    QString info;
    const bool fence = fenceOf(line, &mark, &length, &info);
    if (m_fenceLength > 0) {
        // Inside a code block: only a bare fence of the same mark, as long
        // or longer, closes it.
        if (fence && mark == m_fenceChar && length >= m_fenceLength && info.isEmpty()) {
            m_segments.last().closed = true;
            m_fenceLength = 0;
            return;
        }
        m_segments.last().text += line + u'\n';
        return;
    }
    if (fence) {
        // The prose opened for this line while it was unfinished goes.
        if (!m_segments.isEmpty() && m_segments.last().kind == Segment::Kind::Prose && !m_segments.last().closed
            && m_segments.last().text.isEmpty())
            m_segments.removeLast();
        if (!m_segments.isEmpty())
            m_segments.last().closed = true;
        m_segments.append(Segment{Segment::Kind::Code, {}, info, false});
        m_fenceChar = mark;
        m_fenceLength = length;
        return;
    }
    Segment& prose = openSegment(Segment::Kind::Prose);
    prose.text += line + u'\n';
    // A blank line ends every block but a list's item; cut long prose there.
    if (line.trimmed().isEmpty() && prose.text.size() > proseLimit)
        prose.closed = true;
}

QString MarkdownStream::shownText(qsizetype index) const
{
    const Segment& segment = m_segments.at(index);
    if (index != m_segments.size() - 1 || segment.closed)
        return segment.text;
    return segment.text + m_partial;
}

} // namespace orvane::view
