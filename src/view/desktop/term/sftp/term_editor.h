#pragma once

#include "core/session/sftp/edited_text.h"

#include <QDialog>

class QLineEdit;
class QWidget;
class QsciScintilla;
class QsciLexer;

namespace orvane::view {

/// A zero-based position in the editor's text.
struct LineColumn {
    int line = 0;
    int column = 0;
    bool operator==(const LineColumn&) const = default;
};

/// The built-in text editor for a local copy of a remote file: line
/// numbers, folding, colouring by the file name, Ctrl+S to save, and a find
/// row. Text is read as UTF-8 when valid, else in the host's encoding, and
/// written back the same way with its line endings and byte-order mark; a
/// binary file is refused.
class TermEditor : public QDialog {
    Q_OBJECT
public:
    /// Opens the editor for `path` over the main window (80 % of its width);
    /// returns null with a message shown when the file cannot be edited.
    static TermEditor* open(const QString& path, const QByteArray& hostCodec);

    TermEditor(const QString& path, const QByteArray& hostCodec, QWidget* parent = nullptr);

    /// Reads the file into the editor; false (and `error`) when it cannot.
    bool loadStr(QString* error);
    /// Writes the text back; false (and `error`) when it cannot.
    bool saveFile(QString* error);
    /// Selects the next occurrence of the find field's text after the
    /// selection; false when there is none (no wrap-around).
    bool searchNext();

    QsciScintilla* editor() const { return m_editor; }
    QLineEdit* searchField() const { return m_search; }

    /// The line and column of character `offset` in `text` (lines split at "\n").
    static LineColumn offsetToLineColumn(const QString& text, int offset);
    /// The lexer for a file name (JSON for names it does not know).
    static QsciLexer* lexerFor(const QString& path, QObject* parent);

private:
    void save();
    void setSearchVisible(bool visible);

    QString m_path;
    QByteArray m_hostCodec;
    core::EditedText m_loaded;
    QsciScintilla* m_editor;
    QWidget* m_searchRow;
    QLineEdit* m_search;
};

} // namespace orvane::view
