#include "view/desktop/term/all_code_send/shell_lexer.h"

#include "view/common/theme/app_colors.h"

#include <QColor>
#include <QFont>

namespace orvane::view {

ShellLexer::ShellLexer(bool dark, QObject* parent) : QsciLexerBash(parent)
{
    const QColor paper = dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xF7, 0xF8, 0xFA);
    const QColor text = dark ? QColor(0xD4, 0xD7, 0xDD) : QColor(0x24, 0x29, 0x2F);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    // 14 pixels at 96 dpi, as points: QScintilla sizes its styles from the
    // point size, and a font sized in pixels has none (its text would shrink
    // to nothing).
    font.setPointSizeF(10.5);
    setDefaultPaper(paper);
    setDefaultColor(text);
    setDefaultFont(font);
    for (int style = 0; style <= QsciLexerBash::HereDocumentDelimiter; ++style) {
        setPaper(paper, style);
        setColor(text, style);
        setFont(font, style);
    }
    setColor(dark ? QColor(0x7F, 0x84, 0x8E) : QColor(0x6A, 0x73, 0x7D), Comment);
    setColor(dark ? QColor(0x98, 0xC3, 0x79) : QColor(0x0A, 0x7D, 0x3E), DoubleQuotedString);
    setColor(dark ? QColor(0x98, 0xC3, 0x79) : QColor(0x0A, 0x7D, 0x3E), SingleQuotedString);
    setColor(dark ? QColor(0xD1, 0x9A, 0x66) : QColor(0xB3, 0x5E, 0x14), Number);
    setColor(dark ? QColor(0x56, 0xB6, 0xC2) : QColor(0x00, 0x7A, 0x8A), Backticks);
    setColor(dark ? QColor(0xC6, 0x78, 0xDD) : QColor(0x8A, 0x3F, 0xC8), HereDocumentDelimiter);
    setColor(dark ? QColor(0xE0, 0x6C, 0x75) : QColor(0xCF, 0x22, 0x2E), Error);
    // The frequent commands: bold, in one fixed colour in both themes.
    QFont bold = font;
    bold.setBold(true);
    setColor(AppColors::color(AppColors::primary), Keyword);
    setFont(bold, Keyword);
    // The marks of snippet parameters and variables: bold, fixed colours.
    setColor(QColor::fromRgba(markColor), Scalar);
    setFont(bold, Scalar);
    setColor(QColor::fromRgba(markColor), ParameterExpansion);
    setFont(bold, ParameterExpansion);
    setColor(QColor(0xD9, 0x3F, 0x87), Operator);
    setFont(bold, Operator);
}

const char* ShellLexer::keywords(int set) const
{
    if (set == 1)
        return "grep ls cd pwd mkdir rm mv chmod chown echo cat nano vi";
    return QsciLexerBash::keywords(set);
}

} // namespace orvane::view
