/*
 * Feeds Markdown to the stream splitter and to the widget that shows it, and checks that the
 * outcome does not depend on how the text arrives. MarkdownStream sorts appended text into prose
 * and code segments; StreamingMarkdown shows them as MarkdownBlock and CodeBlock children. The
 * helpers describe() and shown() turn these into lists of strings, so whole and piecewise results
 * compare directly.
 */
#include "view/desktop/ai/code_block.h"
#include "view/desktop/ai/markdown_block.h"
#include "view/desktop/ai/streaming_markdown.h"
#include "view/desktop/ai/markdown_stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace orvane::view {
namespace {

using Kind = MarkdownStream::Segment::Kind;

// Kind, language and text of each segment, as one string per segment.
QStringList describe(const MarkdownStream& stream)
{
    QStringList out;
    for (qsizetype i = 0; i < stream.segments().size(); ++i) {
        const auto& s = stream.segments()[i];
        out << (s.kind == Kind::Code ? QStringLiteral("code[%1]:").arg(s.language) : QStringLiteral("prose:"))
                   + stream.shownText(i);
    }
    return out;
}

TEST(MarkdownStream, CutsProseAndFencedCode)
{
    struct Case {
        QString text;
        QStringList segments;
    };
    // In the second case the fence lines belong to no segment: "a\n" ends before the fence, "sh"
    // becomes the language, and "ls\n" is the code.
    const QList<Case> cases{
        {QStringLiteral("hello"), {QStringLiteral("prose:hello")}},
        {QStringLiteral("a\n```sh\nls\n```\nb"),
         {QStringLiteral("prose:a\n"), QStringLiteral("code[sh]:ls\n"), QStringLiteral("prose:b")}},
        // An unclosed block runs to the end, its unfinished line shown.
        {QStringLiteral("```\nx\ny"), {QStringLiteral("code[]:x\ny")}},
        // A shorter fence or one of the other mark does not close it.
        {QStringLiteral("````\n```\n~~~\n````\n"), {QStringLiteral("code[]:```\n~~~\n")}},
        {QStringLiteral("~~~ bash extra\necho\n~~~\n"), {QStringLiteral("code[bash]:echo\n")}},
        // Inline backticks in a fence's info string make it text.
        {QStringLiteral("``` a`b\n"), {QStringLiteral("prose:``` a`b\n")}},
        {QStringLiteral("a\r\nb\rc"), {QStringLiteral("prose:a\nb\nc")}},
    };
    for (const Case& c : cases) {
        MarkdownStream whole;
        whole.append(c.text);
        EXPECT_EQ(describe(whole), c.segments) << c.text.toStdString();
        // Split anywhere, the same segments come out.
        for (qsizetype cut = 0; cut <= c.text.size(); ++cut) {
            // Both ends are included, so "hello" gets six cuts, two of them with an empty part.
            // Other cuts fall inside a fence or between "\r" and "\n", which must still count as
            // one line break.
            MarkdownStream split;
            split.append(c.text.left(cut));
            split.append(c.text.mid(cut));
            EXPECT_EQ(describe(split), c.segments) << c.text.toStdString() << " cut at " << cut;
        }
    }
}

TEST(MarkdownStream, LongProseIsCutAtABlankLineSoOnlyTheEndGrows)
{
    MarkdownStream stream;
    // 1000 letters and two line breaks, so 20 rounds append 20040 characters.
    const QString paragraph = QString(1000, u'w') + QStringLiteral("\n\n");
    for (int i = 0; i < 20; ++i)
        stream.append(paragraph);
    ASSERT_GT(stream.segments().size(), 3);
    for (const auto& s : stream.segments()) {
        // A cut waits for a blank line, so a segment may pass the limit by up to one paragraph.
        EXPECT_LE(s.text.size(), MarkdownStream::proseLimit + paragraph.size());
        EXPECT_EQ(s.kind, Kind::Prose);
    }
    QString joined;
    for (const auto& s : stream.segments())
        joined += s.text;
    // The cuts only divide: joined again, the segments give the source, blank lines included.
    EXPECT_EQ(joined, stream.source());
}

// What a rendered answer shows: each visible piece's kind and text.
QStringList shown(const StreamingMarkdown& view)
{
    QStringList out;
    // The list follows child order, so comparing two of them also compares the order of the
    // pieces.
    for (QWidget* child : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* code = qobject_cast<CodeBlock*>(child))
            out << QStringLiteral("code:") + code->code();
        else if (auto* prose = qobject_cast<MarkdownBlock*>(child); prose && !prose->isHidden())
            out << QStringLiteral("prose:") + prose->plainText();
    }
    return out;
}

TEST(StreamingMarkdown, RenderingAsItGrowsEndsAsRenderingItWhole)
{
    const QString text = QStringLiteral("# Title\n\nSome *text* and `code`.\n\n```sh\nls -la\n```\n- one\n- two\n\n~~~\nx\n~~~\nend");
    StreamingMarkdown whole;
    whole.append(text);
    whole.renderNow();
    const QStringList expected = shown(whole);
    ASSERT_EQ(whole.codeBlocks().size(), 2);
    for (qsizetype step : {1, 2, 3, 7}) {
        StreamingMarkdown growing;
        for (qsizetype i = 0; i < text.size(); i += step) {
            growing.append(text.mid(i, step));
            // Rendering after each piece takes the view through half-finished states, such as an
            // open fence or a lone "#", which must leave no trace in the end.
            growing.renderNow();
        }
        EXPECT_EQ(shown(growing), expected) << "pieces of " << step;
    }
}

TEST(UntrustedText, ImagesInOutsideTextReadNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not read");
    file.close();
    MarkdownBlock block(false);
    block.setMarkdown(QStringLiteral("![x](file://%1) and <b>raw html</b>").arg(path));
    // An invalid resource means nothing was loaded for that URL, though the file exists.
    EXPECT_FALSE(block.document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(path)).isValid());
    EXPECT_TRUE(block.document()->toPlainText().contains(QStringLiteral("<b>raw html</b>")))
        << "raw HTML is shown as text, not read";
}

} // namespace
} // namespace orvane::view
