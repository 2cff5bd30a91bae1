#pragma once

#include "platform/terminal/line_pattern.h"
#include "platform/terminal/plain_text_gate.h"
#include "platform/terminal/sequence_gate.h"
#include "platform/terminal/terminal_key.h"
#include "platform/terminal/terminal_screen.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// libvterm's handles, opaque here: only the emulator's own source sees libvterm.
struct VTerm;
struct VTermState;

namespace orvane::platform {

/// A position in the buffer: `row` 0 is the oldest scroll-back line.
struct BufferPos {
    qint64 row = 0;
    int col = 0;
    friend bool operator==(const BufferPos&, const BufferPos&) = default;
    friend auto operator<=>(const BufferPos&, const BufferPos&) = default;
};

/// A terminal emulator: bytes from the server go in, cells come out.
///
/// libvterm's parser and state layer interpret the escape sequences; the
/// cells live in our own `TerminalScreen` (rows in a ring, so scrolling is
/// O(1)). The emulator never paints: it says which rows changed and the view
/// draws them. Input for the server (keys, pastes, replies to queries) comes
/// out of `output`.
///
/// Not thread-safe: use it from the thread that owns it.
class TerminalEmulator : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultScrollback = 1000;

    explicit TerminalEmulator(int rows = 24, int cols = 80, int scrollbackLines = defaultScrollback,
                              QObject* parent = nullptr);
    ~TerminalEmulator() override;

    // --- Server side -------------------------------------------------------
    /// Feeds bytes from the server (UTF-8).
    void write(const char* bytes, std::size_t length);
    void write(const QByteArray& bytes) { write(bytes.constData(), std::size_t(bytes.size())); }
    /// Writes text as if it came from the server (messages of the client).
    void writeText(const QString& text) { write(text.toUtf8()); }
    /// Whether long runs of plain text bypass libvterm (on by default; the
    /// result is the same either way, which the tests check).
    void setDirectPlainText(bool on) { m_directPlainText = on; }
    /// Empties screen and scroll-back and puts the cursor home.
    void clearAndHome();
    /// Changes the size in cells; emits `resized`. A new width re-wraps the
    /// primary buffer's soft-wrapped lines (not while the alternate screen is
    /// shown); the cursor stays on its character.
    void resize(int cols, int rows);

    // --- State -------------------------------------------------------------
    int rows() const { return m_screen.rows(); }
    int cols() const { return m_screen.cols(); }
    const TerminalScreen& screen() const { return m_screen; }
    /// The screen for the view, which clears the damage once drawn.
    TerminalScreen& screen() { return m_screen; }
    int cursorRow() const { return m_cursorRow; }
    int cursorCol() const { return m_cursorCol; }
    bool cursorVisible() const { return m_cursorVisible; }
    bool altScreen() const { return m_screen.altScreen(); }
    bool reverseVideo() const { return m_reverseVideo; }
    QString title() const { return m_title; }
    /// The cursor shape the program asked for (DECSCUSR); Block until it does.
    enum class CursorShape : std::uint8_t { Block, Underline, Bar };
    CursorShape cursorShape() const { return m_cursorShape; }
    bool cursorBlink() const { return m_cursorBlink; }
    /// The mouse reporting the program asked for.
    MouseModes mouseModes() const { return m_gate.mouseModes(); }
    /// True while the program holds the screen for a synchronized update
    /// (mode 2026): a view waits (a short while at most) before drawing.
    bool synchronizedOutput() const { return m_gate.synchronizedOutput(); }
    /// True when the server asked for pastes wrapped in bracket marks.
    bool bracketedPaste() const;
    /// The number of lines in the buffer (scroll-back plus screen).
    qint64 lineCount() const { return qint64(m_screen.lineCount()); }
    /// The text of one buffer line, trailing blanks removed.
    QString lineText(qint64 row) const;
    /// The hyperlink (OSC 8) of a buffer cell, empty when it has none.
    QString linkAt(qint64 row, int col) const;
    /// The underline colour of a cell (SGR 58, until 59 or 0): the default
    /// colour when the server set none, and underlines take the text colour.
    CellColor underlineColour(const TerminalCell& cell) const
    {
        return m_underlineColours[std::size_t(cell.underlineColourSlot())];
    }
    /// The http or https address written in the text at a buffer cell (soft
    /// wrapped rows read as one line), empty when there is none.
    QString addressAt(qint64 row, int col) const;

    // --- Input to the server -----------------------------------------------
    /// A special key (arrows, function keys, Home …) as xterm sends it.
    void keyPress(TerminalKey key, KeyModifiers modifiers);
    /// A character key with modifiers (Ctrl+C, Alt+x …).
    void keyChar(char32_t ch, KeyModifiers modifiers);
    /// Typed or input-method text, sent as it is.
    void sendText(const QString& text);
    /// Pasted text: inside bracket marks when the server enabled them; an end
    /// mark inside the text is removed so the text cannot end the paste early.
    void paste(const QString& text);
    /// A mouse event over the grid, reported when the program asked for that
    /// kind of event. Returns whether it was reported.
    bool mouseEvent(const MouseEvent& event);
    /// Focus gained or lost, reported when the program asked (mode 1004).
    void focusChanged(bool focused);

    // --- Selection ---------------------------------------------------------
    void setSelection(BufferPos anchor, BufferPos extent);
    void clearSelection();
    bool hasSelection() const;
    /// Start and end (exclusive column) in buffer rows, ordered.
    std::pair<BufferPos, BufferPos> selection() const;
    bool isSelected(qint64 row, int col) const;
    QString selectedText() const;
    /// The whole buffer as text, one line a line (soft-wrapped lines joined).
    QString bufferText() const;
    /// The last line of the buffer that has text (soft-wrapped rows joined),
    /// as `bufferText` would end once trimmed; empty for an empty buffer.
    QString lastLineText() const;

    // --- Highlights --------------------------------------------------------
    /// Recolours every cell of the buffer, scroll-back included, that lies in
    /// a match of `pattern` (the character index in the line's text as the
    /// column; wide characters cover both their cells). Colours are ARGB, 0
    /// meaning the terminal default. Characters and attributes stay as the
    /// server set them. Returns false when the pattern cannot be used.
    bool changeTextColorExp(const QString& pattern, std::uint32_t foreground, std::uint32_t background);
    bool changeTextColorExp(const LinePattern& pattern, std::uint32_t foreground, std::uint32_t background);

signals:
    /// Emitted after a write or resize changed cells, the cursor or a mode.
    void contentChanged();
    /// Emitted with bytes for the server: keys, pastes, replies to queries.
    void output(const QByteArray& bytes);
    /// Emitted when the server sets the window title.
    void titleChanged(const QString& title);
    /// Emitted when the server rings the bell.
    void bell();
    /// Emitted when a full-screen program enters or leaves the alternate screen.
    void altScreenChanged(bool on);
    /// Emitted after `resize` with the new size in cells.
    void resized(int cols, int rows);

private:
    struct Callbacks;
    friend struct Callbacks;

    std::uint64_t absoluteRow(qint64 row) const { return m_screen.firstAbsolute() + std::uint64_t(std::max<qint64>(row, 0)); }
    QString textBetween(qint64 firstRow, int firstCol, qint64 lastRow, int lastCol) const;
    /// Writes bytes the sequence gate let through.
    void writeGated(const char* bytes, std::size_t length);
    /// Hands bytes to libvterm.
    void feedParser(const char* bytes, std::size_t length);
    /// Writes complete bytes, plain text runs directly and the rest through libvterm.
    void interpret(const char* bytes, std::size_t length);
    /// Writes `text[0..length)` (plain ASCII, CR and LF) to the screen
    /// directly, up to the returned index, and puts libvterm's cursor where
    /// ours is. The character at the returned index (always plain) is left
    /// for libvterm, so its own idea of the cursor, the pending wrap and the
    /// last character stays right.
    std::size_t writePlain(const char* text, std::size_t length);
    void lineFeed(int& row);
    /// The rendition libvterm does not follow (dim, hidden, curly underline),
    /// from the SGR sequence that just ended.
    void applySgrExtras();
    bool sgrHasUnderlineColour() const;
    /// The SGR sequence just read, without its underline colour (empty when
    /// nothing else was in it).
    QByteArray sgrWithoutUnderlineColour() const;
    /// Reads the underline colour whose 58 is SGR parameter `i`; returns the
    /// index of its last parameter.
    int readUnderlineColour(int i);
    /// Puts `colour` on the pen as its underline colour, in the slot that
    /// holds it already or in the next slot round the table.
    void setUnderlineColour(CellColor colour);
    /// An OSC 8 hyperlink starts (an address) or ends (empty).
    void setHyperlink(const QByteArray& uri);

    static constexpr std::size_t kGateSlice = 16 * 1024;

    SequenceGate m_sequenceGate;
    QByteArray m_gated;
    PlainTextGate m_gate;
    bool m_directPlainText = true;
    VTerm* m_vt = nullptr;
    VTermState* m_state = nullptr;
    TerminalScreen m_screen;
    TerminalCell m_pen;
    int m_cursorRow = 0;
    int m_cursorCol = 0;
    bool m_cursorVisible = true;
    bool m_reverseVideo = false;
    bool m_cursorMoved = false;
    bool m_capturingOutput = false;
    mutable QByteArray m_captured;
    QString m_title;
    // Hyperlink slots: cells hold the slot number; slot 0 is "no link".
    std::array<QByteArray, 256> m_links;
    QHash<QByteArray, std::uint8_t> m_linkSlots; // address → slot
    int m_nextLinkSlot = 1;
    // Underline colour slots, as for links: slot 0 is "the text colour".
    std::array<CellColor, kUnderlineColourSlots> m_underlineColours{};
    int m_nextUnderlineSlot = 1;
    CursorShape m_cursorShape = CursorShape::Block;
    std::optional<std::pair<int, int>> m_reflowCursor;
    bool m_cursorBlink = true;
    QByteArray m_utf8Tail;
    std::uint64_t m_wrapCandidate = UINT64_MAX;
    int m_wrapGlyphCol = 0;
    bool m_hasSelection = false;
    std::uint64_t m_selStartRow = 0;
    int m_selStartCol = 0;
    std::uint64_t m_selEndRow = 0;
    int m_selEndCol = 0;
    bool m_selectionAlt = false;
};

} // namespace orvane::platform
