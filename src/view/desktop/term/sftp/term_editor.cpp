/*
 * Shows a local file in a dialog around a QScintilla widget, with syntax colours, saving and a
 * forward search. open() is the way in: it builds the dialog, loads the file and shows the window
 * only if loading worked. What decoding returns is kept in m_loaded, and saving encodes the edited
 * text through that same object, so loadStr() has to succeed before saveFile() is of use. The
 * search takes its starting point from the widget's selection or caret, works out offsets in the
 * whole text and turns a match back into lines and columns.
 */
#include "view/desktop/term/sftp/term_editor.h"

#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/theme/file_editor_colors.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/toast.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {


namespace {

// Looks up the current theme on each call. The colours are applied while a TermEditor is
// constructed, so a dialog keeps those of the theme in force at that time.
FileEditorColors editorTheme()
{
    return FileEditorColors::of(CustomAppTheme::current().dark);
}

// Colours every style of `lexer` by what its description says it is.
void applyTheme(QsciLexer* lexer, const QFont& font)
{
    // The lexers number their styles differently, so the descriptions serve as the common ground:
    // whatever the language, "Double-quoted string" gets the string colour.
    const FileEditorColors theme = editorTheme();
    lexer->setDefaultPaper(QColor::fromRgba(theme.paper));
    lexer->setDefaultColor(QColor::fromRgba(theme.text));
    lexer->setDefaultFont(font);
    for (int style = 0; style < 128; ++style) {
        const QString what = lexer->description(style);
        // QScintilla returns an empty description for a style number the language does not use.
        if (what.isEmpty())
            continue;
        QRgb color = theme.text;
        QFont styleFont = font;
        // The first match wins, so the order of the branches matters: a description holding both
        // "comment" and "keyword" is coloured as a comment. One that matches no branch keeps the
        // plain text colour.
        if (what.contains(QLatin1String("comment"), Qt::CaseInsensitive)) {
            color = theme.comment;
            styleFont.setItalic(true);
        } else if (what.contains(QLatin1String("keyword"), Qt::CaseInsensitive)
                   || what.contains(QLatin1String("tag"), Qt::CaseInsensitive)) {
            color = theme.keyword;
        } else if (what.contains(QLatin1String("string"), Qt::CaseInsensitive)
                   || what.contains(QLatin1String("character"), Qt::CaseInsensitive)) {
            color = theme.string;
        } else if (what.contains(QLatin1String("number"), Qt::CaseInsensitive)
                   || what.contains(QLatin1String("attribute"), Qt::CaseInsensitive)) {
            color = theme.number;
        } else if (what.contains(QLatin1String("function"), Qt::CaseInsensitive)
                   || what.contains(QLatin1String("target"), Qt::CaseInsensitive)) {
            color = theme.function;
        }
        lexer->setColor(QColor::fromRgba(color), style);
        // Some lexers give single styles a background of their own, such as the unclosed string in
        // C++. Setting the paper for each style keeps those patches from showing against the
        // theme.
        lexer->setPaper(QColor::fromRgba(theme.paper), style);
        lexer->setFont(styleFont, style);
    }
}

} // namespace

// Picks the lexer from the file name alone and never returns null. The result belongs to `parent`,
// which deletes it.
QsciLexer* TermEditor::lexerFor(const QString& path, QObject* parent)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot serves as its own extension, which is how "Makefile" becomes
    // ".makefile" and finds its lexer. "main.CPP" gives ".cpp", and "a.tar.gz" gives ".gz", as
    // only the part after the last dot counts.
    const QString key = QLatin1Char('.') + (dot >= 0 ? name.mid(dot + 1) : name).toLower();
    if (key == QLatin1String(".yaml") || key == QLatin1String(".yml"))
        return new QsciLexerYAML(parent);
    if (key == QLatin1String(".js") || key == QLatin1String(".ts"))
        return new QsciLexerJavaScript(parent);
    if (key == QLatin1String(".html") || key == QLatin1String(".haml") || key == QLatin1String(".php")
        || key == QLatin1String(".django"))
        return new QsciLexerHTML(parent);
    if (key == QLatin1String(".xml"))
        return new QsciLexerXML(parent);
    if (key == QLatin1String(".css") || key == QLatin1String(".scss") || key == QLatin1String(".sass"))
        return new QsciLexerCSS(parent);
    if (key == QLatin1String(".py"))
        return new QsciLexerPython(parent);
    if (key == QLatin1String(".rb"))
        return new QsciLexerRuby(parent);
    if (key == QLatin1String(".java"))
        return new QsciLexerJava(parent);
    // The languages without an entry of their own here share the C++ lexer because their comments,
    // strings and braces look much alike.
    if (key == QLatin1String(".cpp") || key == QLatin1String(".c") || key == QLatin1String(".go")
        || key == QLatin1String(".swift") || key == QLatin1String(".dart") || key == QLatin1String(".h"))
        return new QsciLexerCPP(parent);
    if (key == QLatin1String(".bash") || key == QLatin1String(".sh"))
        return new QsciLexerBash(parent);
    if (key == QLatin1String(".lua"))
        return new QsciLexerLua(parent);
    if (key == QLatin1String(".makefile"))
        return new QsciLexerMakefile(parent);
    if (key == QLatin1String(".md"))
        return new QsciLexerMarkdown(parent);
    if (key == QLatin1String(".pgsql") || key == QLatin1String(".sql"))
        return new QsciLexerSQL(parent);
    // Serves .json files and also every key not matched above, so unknown types are coloured as
    // JSON.
    return new QsciLexerJSON(parent);
}

LineColumn TermEditor::offsetToLineColumn(const QString& text, int offset)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int begin = 0;
    for (int k = 0; k < lines.size(); ++k) {
        const int end = begin + int(lines.at(k).size()) + 1;
        if (end > offset)
            return {k, offset - begin};
        begin = end;
    }
    // Reached only by an offset beyond the end of the text; the line returned is one past the
    // last.
    return {int(lines.size()), 0};
}

// Returns null when the file cannot be loaded, after telling the user why. On success the dialog
// deletes itself when closed, so callers must not delete it or keep the pointer beyond that.
TermEditor* TermEditor::open(const QString& path, const QByteArray& hostCodec)
{
    auto* editor = new TermEditor(path, hostCodec, toastHost());
    QString error;
    if (!editor->loadStr(&error)) {
        showToastFlat(QCoreApplication::translate("TermEditor", "错误"), error, ToastKind::Error);
        // The dialog was never shown and does not yet delete itself on close, so it has to be
        // freed by hand here.
        delete editor;
        return nullptr;
    }
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget* window = toastHost()) {
        // Over a 1000 by 800 window the editor becomes 800 by 680, and the difference of the two
        // centres places it 100 pixels in and 60 down. Without a host window, Qt's own size and
        // position apply.
        editor->resize(int(window->width() * 0.8), int(window->height() * 0.85));
        editor->move(window->geometry().center() - editor->rect().center());
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    editor->m_editor->setFocus();
    return editor;
}

// Builds the widgets and connections only; the text arrives through loadStr(), which open() calls
// next.
TermEditor::TermEditor(const QString& path, const QByteArray& hostCodec, QWidget* parent)
    : QDialog(parent), m_path(path), m_hostCodec(hostCodec)
{
    setWindowTitle(QFileInfo(path).fileName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QFileInfo(path).fileName(), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // Keeps a file name that contains tags from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    titleRow->addWidget(title, 1);
    const QColor iconColor = palette().color(QPalette::Text);
    QPushButton* saveButton = iconButton(QStringLiteral("check"), iconColor, QCoreApplication::translate("TermEditor", "保存 (Ctrl+S)"), this);
    QPushButton* searchButton = iconButton(QStringLiteral("search"), iconColor, QCoreApplication::translate("TermEditor", "搜索"), this);
    QPushButton* closeButton = iconButton(QStringLiteral("close"), iconColor, QCoreApplication::translate("TermEditor", "关闭"), this);
    titleRow->addWidget(saveButton);
    titleRow->addWidget(searchButton);
    titleRow->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(titleRow);

    m_searchRow = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_searchRow);
    m_search->setPlaceholderText(QCoreApplication::translate("TermEditor", "查找内容..."));
    searchLayout->addWidget(m_search, 1);
    QPushButton* next = iconButton(QStringLiteral("chevron_right"), iconColor, QCoreApplication::translate("TermEditor", "查找下一个"), m_searchRow);
    QPushButton* closeSearch = iconButton(QStringLiteral("close"), iconColor, QCoreApplication::translate("TermEditor", "关闭搜索"), m_searchRow);
    searchLayout->addWidget(next);
    searchLayout->addWidget(closeSearch);
    m_searchRow->hide();
    layout->addWidget(m_searchRow);

    m_editor = new QsciScintilla(this);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QScintilla sizes its styles by points (a pixel size would read as -1).
    font.setPointSize(12);
    // Made a child of the editor widget, so it lives exactly as long as the widget that uses it.
    QsciLexer* lexer = lexerFor(path, m_editor);
    applyTheme(lexer, font);
    m_editor->setLexer(lexer);
    // Without UTF-8 mode QScintilla holds its text as Latin-1, and characters outside that set,
    // Chinese for instance, would be lost.
    m_editor->setUtf8(true);
    m_editor->setMarginType(0, QsciScintilla::NumberMargin);
    m_editor->setMarginsFont(font);
    // The width is measured from this string in the margin font, so the font has to be set first.
    // Five digits leave room for line numbers up to 99999.
    m_editor->setMarginWidth(0, QStringLiteral("00000"));
    m_editor->setMarginsBackgroundColor(QColor::fromRgba(editorTheme().margin));
    m_editor->setMarginsForegroundColor(QColor::fromRgba(editorTheme().marginText));
    m_editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, 1);
    m_editor->setFoldMarginColors(QColor::fromRgba(editorTheme().margin), QColor::fromRgba(editorTheme().margin));
    // setFolding() gives its margin a default width, so this has to come after it.
    m_editor->setMarginWidth(1, 20);
    m_editor->setCaretLineVisible(true);
    m_editor->setCaretLineBackgroundColor(QColor::fromRgba(editorTheme().margin));
    m_editor->setCaretForegroundColor(QColor::fromRgba(editorTheme().text));
    m_editor->setWrapMode(QsciScintilla::WrapNone);
    m_editor->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_editor, 1);

    connect(saveButton, &QPushButton::clicked, this, &TermEditor::save);
    connect(searchButton, &QPushButton::clicked, this, [this] { setSearchVisible(!m_searchRow->isVisible()); });
    connect(next, &QPushButton::clicked, this, &TermEditor::searchNext);
    connect(m_search, &QLineEdit::returnPressed, this, &TermEditor::searchNext);
    connect(closeSearch, &QPushButton::clicked, this, [this] { setSearchVisible(false); });
    // With the window as context, the shortcuts work whether the focus is in the text or in the
    // search field.
    new QShortcut(QKeySequence::Save, this, this, &TermEditor::save, Qt::WindowShortcut);
    new QShortcut(QKeySequence::Find, this, this, [this] { setSearchVisible(true); }, Qt::WindowShortcut);
}

// Showing the row moves the focus into it. Hiding it forgets the search text and returns the focus
// to the editor, so typing continues in the file.
void TermEditor::setSearchVisible(bool visible)
{
    m_searchRow->setVisible(visible);
    if (visible) {
        m_search->setFocus();
    } else {
        m_search->clear();
        m_editor->setFocus();
    }
}

// `error` must not be null, since it is written through when the file cannot be opened. The line
// ending mode chosen below only governs breaks typed later: one CRLF anywhere selects the Windows
// form, and the breaks already in the text are not converted.
bool TermEditor::loadStr(QString* error)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("TermEditor", "文件不存在：") + m_path;
        return false;
    }
    const std::optional<core::EditedText> text = core::EditedText::decode(file.readAll(), m_hostCodec, error);
    if (!text)
        return false;
    // Kept for saveFile(), which encodes through this object.
    m_loaded = *text;
    // Line endings stay as they are in the file.
    m_editor->setEolMode(text->text.contains(QStringLiteral("\r\n")) ? QsciScintilla::EolWindows : QsciScintilla::EolUnix);
    m_editor->setText(text->text);
    // Setting the text counts as a change in QScintilla, so the flag is cleared afterwards.
    m_editor->setModified(false);
    return true;
}

// Writes the local file at m_path and leaves the modified flag set on failure. Encoding comes
// first, so text that cannot be encoded stops the save before the file is touched.
bool TermEditor::saveFile(QString* error)
{
    const std::optional<QByteArray> bytes = m_loaded.encode(m_editor->text(), error);
    if (!bytes)
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit(). If opening,
    // writing in full or committing fails, the previous content stays in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    m_editor->setModified(false);
    return true;
}

// Shared by the button and Ctrl+S. A failure is only reported; the dialog stays open with the text
// intact, so the user can try again.
void TermEditor::save()
{
    QString error;
    if (saveFile(&error))
        showSnackBar(QCoreApplication::translate("TermEditor", "内容已保存"), this, 800);
    else
        showSnackBar(QCoreApplication::translate("TermEditor", "保存失败") + QStringLiteral(": ") + error, this, 3000,
                     AppColors::color(AppColors::danger));
}

// Selects the next match and returns true. It returns false without a message for an empty search
// text, and with one when nothing follows. The search is case sensitive and runs to the end of the
// text without wrapping round.
bool TermEditor::searchNext()
{
    const QString needle = m_search->text();
    if (needle.isEmpty())
        return false;
    const QString text = m_editor->text();
    int line = 0;
    int index = 0;
    int lineTo = 0;
    int indexTo = 0;
    // QScintilla sets all four values to -1 when nothing is selected, and the caret is used
    // instead. With a selection its end is the starting point, so repeated calls move from match
    // to match.
    m_editor->getSelection(&line, &index, &lineTo, &indexTo);
    if (line < 0)
        m_editor->getCursorPosition(&lineTo, &indexTo);
    // QScintilla counts bytes of UTF-8 in a line; the find works in characters.
    int start = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Adds up the lines before the starting one, each with its newline. A carriage return stays
    // part of its line after the split, so the sum still fits offsets in `text`.
    for (int k = 0; k < lineTo && k < lines.size(); ++k)
        start += int(lines.at(k).size()) + 1;
    start += int(QString::fromUtf8(lines.value(lineTo).toUtf8().left(indexTo)).size());
    const qsizetype at = text.indexOf(needle, start, Qt::CaseSensitive);
    if (at < 0) {
        showSnackBar(QCoreApplication::translate("TermEditor", "未找到 \"") + needle + QStringLiteral("\""), this, 1500);
        return false;
    }
    const LineColumn from = offsetToLineColumn(text, int(at));
    const LineColumn to = offsetToLineColumn(text, int(at + needle.size()));
    const auto bytesIn = [&lines](const LineColumn& p) {
        return int(lines.value(p.line).left(p.column).toUtf8().size());
    };
    m_editor->setSelection(from.line, bytesIn(from), to.line, bytesIn(to));
    return true;
}

} // namespace orvane::view
