/*
 * Sets the fonts and colours for Markdown in the source editor, from the palette for the light or
 * the dark theme. All the work is done in the constructor, which reads the colours once, so a
 * later change of theme does not reach an existing lexer by itself.
 */
#include "view/desktop/note/markdown_lexer.h"

#include "view/common/theme/app_colors.h"
#include "view/common/theme/code_colors.h"

#include <QFont>

namespace orvane::view {

MarkdownLexer::MarkdownLexer(bool dark, QObject* parent) : QsciLexerMarkdown(parent)
{
    const CodeColors colors = CodeColors::of(dark);
    const QColor paper = AppColors::color(colors.notePaper);
    const QColor text = AppColors::color(colors.text);
    const QColor muted = AppColors::color(colors.muted);
    const QColor code = AppColors::color(colors.string);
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
    // Gives each style in the range the same paper, text colour and font first. The blocks below
    // then override single styles, so this loop must stay ahead of them or it would wipe out their
    // settings.
    for (int style = Default; style <= CodeBlock; ++style) {
        setPaper(paper, style);
        setColor(text, style);
        setFont(font, style);
    }
    for (int style : {StrongEmphasisAsterisks, StrongEmphasisUnderscores})
        setFont(bold, style);
    for (int style : {EmphasisAsterisks, EmphasisUnderscores})
        setFont(italic, style);
    for (int style = Header1; style <= Header6; ++style) {
        setColor(accent, style);
        setFont(bold, style);
    }
    for (int style : {UnorderedListItem, OrderedListItem, Prechar, HorizontalRule})
        setColor(AppColors::color(colors.number), style);
    // Quotes are both muted and italic, while struck-out text is only muted and keeps the base
    // font.
    setColor(muted, BlockQuote);
    setFont(italic, BlockQuote);
    setColor(muted, StrikeOut);
    setColor(AppColors::color(colors.link), Link);
    for (int style : {CodeBackticks, CodeDoubleBackticks, CodeBlock})
        setColor(code, style);
}

} // namespace orvane::view
