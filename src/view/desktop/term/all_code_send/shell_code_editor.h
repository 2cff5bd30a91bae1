#pragma once

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QList>
#include <QString>

namespace orvane::view {

/// The shell editor of the command dialogs: bash colouring in the light or
/// dark code theme (`ShellLexer`), 14-pixel monospace text, no wrapping, and
/// fixed marks (such as the snippet placeholders' "{[" and "]}") shown in
/// their own colours wherever they occur.
class ShellCodeEditor : public QsciScintilla {
    Q_OBJECT
public:
    /// A mark and the colour it is drawn in.
    struct Mark {
        QString text;
        QColor color;
    };

    /// The indicator of the first mark colour; each further colour takes the next.
    static constexpr int firstMarkIndicator = 8;

    explicit ShellCodeEditor(bool dark, QWidget* parent = nullptr);

    /// The marks of snippet code: "{[", "]}" and "$" in the mark colour,
    /// "(ssb:)" in its own.
    static QList<Mark> snippetMarks();

    /// The marks to colour, recoloured at once and after every change.
    void setMarks(const QList<Mark>& marks);
    /// Puts the editor into a rounded frame of its background colour named
    /// `frameName` (a child of the editor's parent) and returns the frame.
    QWidget* inFrame(const QString& frameName, const QMargins& margins);
    /// Shows or hides the line-number margin.
    void setLineNumbers(bool shown);
    /// Height of one text line in pixels.
    int lineHeight();
    /// The editor's background colour.
    QColor paperColor() const;

private:
    void markExtras();
    void fitLineNumbers();

    QList<Mark> m_marks;
    QList<QColor> m_colors;
    bool m_lineNumbers = false;
};

} // namespace orvane::view
