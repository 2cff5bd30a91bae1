#include "view/desktop/term/all_code_send/shell_lexer.h"

#include "view/common/theme/app_colors.h"
#include "view/common/theme/code_colors.h"

#include <QColor>
#include <QFont>

namespace orvane::view {

ShellLexer::ShellLexer(bool dark, QObject* parent) : QsciLexerBash(parent)
{
    const CodeColors colors = CodeColors::of(dark);
    const QColor paper = AppColors::color(colors.snippetPaper);
    const QColor text = AppColors::color(colors.text);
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
    setColor(AppColors::color(colors.muted), Comment);
    setColor(AppColors::color(colors.string), DoubleQuotedString);
    setColor(AppColors::color(colors.string), SingleQuotedString);
    setColor(AppColors::color(colors.number), Number);
    setColor(AppColors::color(colors.link), Backticks);
    setColor(AppColors::color(colors.hereDocument), HereDocumentDelimiter);
    setColor(AppColors::color(colors.error), Error);
    // The frequent commands: bold, in one fixed colour in both themes.
    QFont bold = font;
    bold.setBold(true);
    setColor(AppColors::color(AppColors::primary), Keyword);
    setFont(bold, Keyword);
    // The marks of snippet parameters and variables: bold, fixed colours.
    setColor(QColor::fromRgba(CodeColors::mark), Scalar);
    setFont(bold, Scalar);
    setColor(QColor::fromRgba(CodeColors::mark), ParameterExpansion);
    setFont(bold, ParameterExpansion);
    setColor(AppColors::color(CodeColors::shellOperator), Operator);
    setFont(bold, Operator);
}

const char* ShellLexer::keywords(int set) const
{
    if (set == 1)
        return "grep ls cd pwd mkdir rm mv chmod chown echo cat nano vi";
    return QsciLexerBash::keywords(set);
}

} // namespace orvane::view
