#include "view/desktop/term/all_code_send/shell_code_editor.h"

#include "view/common/theme/app_colors.h"
#include "view/common/theme/code_colors.h"
#include "view/desktop/term/all_code_send/shell_lexer.h"

#include <QVBoxLayout>

namespace orvane::view {

ShellCodeEditor::ShellCodeEditor(bool dark, QWidget* parent) : QsciScintilla(parent)
{
    auto* lexer = new ShellLexer(dark, this);
    setLexer(lexer);
    setUtf8(true);
    setWrapMode(QsciScintilla::WrapNone);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setFrameShape(QFrame::NoFrame);
    const CodeColors colors = CodeColors::of(dark);
    setCaretForegroundColor(AppColors::color(colors.caret));
    setTabWidth(4);
    const QColor paper = lexer->paper(QsciLexerBash::Default);
    setMarginsBackgroundColor(paper);
    setMarginsForegroundColor(AppColors::color(colors.lineNumbers));
    setMarginsFont(lexer->font(QsciLexerBash::Default));
    // A horizontal scroll bar only for lines wider than the editor.
    SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    connect(this, &QsciScintilla::textChanged, this, &ShellCodeEditor::markExtras);
    connect(this, &QsciScintilla::linesChanged, this, &ShellCodeEditor::fitLineNumbers);
}

QList<ShellCodeEditor::Mark> ShellCodeEditor::snippetMarks()
{
    const QColor mark = QColor::fromRgba(CodeColors::mark);
    return {{QStringLiteral("{["), mark},
            {QStringLiteral("]}"), mark},
            {QStringLiteral("$"), mark},
            {QStringLiteral("(ssb:)"), QColor::fromRgba(CodeColors::ssbMark)}};
}

// The frame is created under the editor's current parent, so parentWidget() must be read before
// setParent() moves the editor inside. The style rule names the frame's object name and so does
// not reach the editor.
QWidget* ShellCodeEditor::inFrame(const QString& frameName, const QMargins& margins)
{
    auto* frame = new QWidget(parentWidget());
    frame->setObjectName(frameName);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }").arg(frameName, paperColor().name()));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    setParent(frame);
    layout->addWidget(this);
    return frame;
}

void ShellCodeEditor::setMarks(const QList<Mark>& marks)
{
    m_marks = marks;
    m_colors.clear();
    for (const Mark& mark : marks) {
        if (m_colors.contains(mark.color))
            continue;
        // Taken before the append, so the number is 8 plus the colour's index in m_colors, which
        // markExtras() relies on. The four snippet marks have two colours and use indicators 8 and
        // 9.
        const int indicator = firstMarkIndicator + int(m_colors.size());
        m_colors.append(mark.color);
        indicatorDefine(QsciScintilla::TextColorIndicator, indicator);
        setIndicatorForegroundColor(mark.color, indicator);
    }
    markExtras();
}

void ShellCodeEditor::setLineNumbers(bool shown)
{
    m_lineNumbers = shown;
    setMarginType(0, QsciScintilla::NumberMargin);
    fitLineNumbers();
}

int ShellCodeEditor::lineHeight()
{
    return std::max(int(SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0)), 17);
}

QColor ShellCodeEditor::paperColor() const
{
    return lexer()->paper(QsciLexerBash::Default);
}

// The margin is measured from a string of nines: 120 lines have 3 digits, so it is as wide as
// "99999".
void ShellCodeEditor::fitLineNumbers()
{
    if (!m_lineNumbers) {
        setMarginWidth(0, 0);
        return;
    }
    // Room for the digits of the last line and two more.
    setMarginWidth(0, QString(QString::number(lines()).size() + 2, QLatin1Char('9')));
}

void ShellCodeEditor::markExtras()
{
    // The marks in their fixed colours wherever they occur (the lexer makes
    // operators and variables bold).
    const QByteArray bytes = text().toUtf8();
    // Indicator positions are byte offsets in the UTF-8 text, hence the search in bytes and not in
    // QString characters. Old fills are cleared first, or text that is no longer a mark would keep
    // its colour.
    for (int i = 0; i < m_colors.size(); ++i) {
        SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, firstMarkIndicator + i);
        SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, bytes.size());
    }
    for (const Mark& mark : m_marks) {
        const QByteArray needle = mark.text.toUtf8();
        // An empty mark would match without moving forward, and the search loop below would not
        // end.
        if (needle.isEmpty())
            continue;
        SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, firstMarkIndicator + int(m_colors.indexOf(mark.color)));
        for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + needle.size()))
            SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, at, needle.size());
    }
}

} // namespace orvane::view
