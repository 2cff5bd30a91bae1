#pragma once

#include <QList>
#include <QString>

namespace orvane::view {

/// Cuts Markdown that grows at its end into segments that render on their
/// own: runs of prose and fenced code blocks. Only the last segment ever
/// changes, so a view renders each finished segment once and the growing
/// one again; long prose is cut at a blank line once it passes
/// `proseLimit` characters, so that rendering it again stays cheap however
/// long the text grows.
class MarkdownStream {
public:
    static constexpr qsizetype proseLimit = 4096;

    struct Segment {
        enum class Kind { Prose, Code };
        Kind kind = Kind::Prose;
        /// The segment's complete lines (for code: without the fences).
        QString text;
        /// The info string of a code block's opening fence ("sh", "bash" …).
        QString language;
        /// No more text comes into it.
        bool closed = false;
    };

    /// Appends `text`; line breaks may fall anywhere, "\r\n" counts as one.
    void append(const QString& text);

    const QList<Segment>& segments() const { return m_segments; }
    /// The unfinished last line; it belongs to the last segment.
    const QString& partialLine() const { return m_partial; }
    /// The text the last segment shows now: its lines and the unfinished one.
    QString shownText(qsizetype index) const;
    /// The whole text so far.
    const QString& source() const { return m_source; }

private:
    void takeLine(const QString& line);
    Segment& openSegment(Segment::Kind kind);

    QList<Segment> m_segments;
    QString m_partial;
    QString m_source;
    bool m_afterCr = false;
    // The opening fence of the code block being read: its mark and length.
    QChar m_fenceChar;
    qsizetype m_fenceLength = 0;
};

} // namespace orvane::view
