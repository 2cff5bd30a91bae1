/*
 * Sets fonts and colours for the Markdown styles of the QScintilla lexer. The dark flag is used
 * only during construction, so a theme change needs a new lexer.
 */
#include "view/desktop/note/markdown_lexer.h"

#include "view/common/theme/app_colors.h"

#include <QFont>

namespace orvane::view {

MarkdownLexer::MarkdownLexer(bool dark, QObject* parent) : QsciLexerMarkdown(parent)
{
    const QColor paper = dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xFB, 0xFB, 0xFC);
    const QColor text = dark ? QColor(0xD4, 0xD7, 0xDD) : QColor(0x24, 0x29, 0x2F);
    const QColor muted = dark ? QColor(0x7F, 0x84, 0x8E) : QColor(0x6A, 0x73, 0x7D);
    const QColor code = dark ? QColor(0x98, 0xC3, 0x79) : QColor(0x0A, 0x7D, 0x3E);
    const QColor accent = AppColors::color(AppColors::primary);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(12); // 16 pixels at 96 dpi; QScintilla sizes styles in points
    setDefaultPaper(paper);
    setDefaultColor(text);
    setDefaultFont(font);
    QFont bold = font;
    bold.setBold(true);
    QFont italic = font;
    italic.setItalic(true);
    // Gives each style the same base first. The loops below override only a colour or a font, so
    // the order matters: run later, this one would erase them.
    for (int style = Default; style <= CodeBlock; ++style) {
        setPaper(paper, style);
        setColor(text, style);
        setFont(font, style);
    }
    for (int style : {StrongEmphasisAsterisks, StrongEmphasisUnderscores})
        setFont(bold, style);
    for (int style : {EmphasisAsterisks, EmphasisUnderscores})
        setFont(italic, style);
    // Headings differ by accent colour and bold type, not by size; the accent does not depend on
    // the dark flag.
    for (int style = Header1; style <= Header6; ++style) {
        setColor(accent, style);
        setFont(bold, style);
    }
    for (int style : {UnorderedListItem, OrderedListItem, Prechar, HorizontalRule})
        setColor(dark ? QColor(0xD1, 0x9A, 0x66) : QColor(0xB3, 0x5E, 0x14), style);
    // Quotes and struck-out text are muted to recede behind the body text.
    setColor(muted, BlockQuote);
    setFont(italic, BlockQuote);
    setColor(muted, StrikeOut);
    setColor(dark ? QColor(0x56, 0xB6, 0xC2) : QColor(0x00, 0x7A, 0x8A), Link);
    // Inline code and code blocks share one colour and keep the base font, already monospaced.
    for (int style : {CodeBackticks, CodeDoubleBackticks, CodeBlock})
        setColor(code, style);
}

} // namespace orvane::view
