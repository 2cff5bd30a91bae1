#pragma once

#include "platform/terminal/line_ring.h"
#include "platform/terminal/terminal_cell.h"

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvane::platform {

/// The cells of a terminal: the primary buffer (screen plus scroll-back, in
/// one ring) and the alternate screen (no scroll-back), and the damage since
/// the view last looked. Knows nothing of escape sequences: the emulator
/// drives it with glyphs, erasures and scrolls.
///
/// Buffer indices run from 0 (the oldest scroll-back line) to
/// `lineCount() - 1`; the last `rows()` lines are the screen.
class TerminalScreen {
public:
    /// The largest width and height: libvterm sizes its tab stops and line
    /// arrays by them and we our rows, and no window shows more.
    static constexpr int kMaxSize = 4096;

    TerminalScreen(int rows, int cols, int scrollbackLimit);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int scrollbackLimit() const { return m_scrollbackLimit; }
    bool altScreen() const { return m_active == &m_alt; }

    std::size_t lineCount() const { return m_active->size(); }
    std::size_t scrollbackCount() const { return m_active->size() - std::size_t(m_rows); }
    std::uint64_t firstAbsolute() const { return m_active->firstAbsolute(); }
    const TerminalLine& line(std::size_t index) const { return m_active->at(index); }
    TerminalLine& line(std::size_t index) { return m_active->at(index); }
    const TerminalLine& screenLine(int row) const { return m_active->at(screenIndex(row)); }
    TerminalLine& screenLine(int row) { return m_active->at(screenIndex(row)); }
    std::size_t screenIndex(int row) const { return m_active->size() - std::size_t(m_rows) + std::size_t(row); }

    /// Writes one glyph (base character, combining characters, width 1 or 2).
    void putGlyph(int row, int col, const std::uint32_t* chars, int count, int width, const TerminalCell& pen);
    /// Writes a run of plain ASCII characters (width 1, no combining marks)
    /// from `col` on, as many single `putGlyph` calls would; cut at the edge.
    void putAscii(int row, int col, const char* text, int count, const TerminalCell& pen);
    /// Blanks the cells of a rectangle (end exclusive) with the pen's background.
    void erase(int startRow, int endRow, int startCol, int endCol, CellColor bg);
    /// Scrolls a rectangle: `downward` > 0 moves content up, `rightward` > 0 moves it left.
    void scrollRect(int startRow, int endRow, int startCol, int endCol, int downward, int rightward, CellColor bg);
    /// Copies a rectangle of cells.
    void moveRect(int destRow, int destCol, int srcRow, int srcCol, int rows, int cols);
    /// Resizes; returns how many rows the cursor must move (lines moved to
    /// or from the scroll-back when the height changes).
    int resize(int rows, int cols, int cursorRow);
    /// Changes the width, re-wrapping the primary buffer (scroll-back and
    /// screen): rows joined by soft wraps are split again at the new width
    /// (a wide character never cut), blank rows below the cursor dropped and
    /// the screen filled from the scroll-back or with blank rows. The
    /// alternate screen is cut, as its program redraws it. Returns where the
    /// character under the cursor (`cursorRow`, `cursorCol`) went.
    std::pair<int, int> reflow(int cols, int cursorRow, int cursorCol);
    void setAltScreen(bool on);
    /// Empties the scroll-back and the screen.
    void clearAll();
    /// Takes the hyperlink slots set in `links` and the underline colour
    /// slots set in `underlineColours` off every cell of both screens (the
    /// slots are about to name other addresses and colours; such underlines
    /// take the text colour again). One pass over the lines that hold slots,
    /// so the emulator frees slots in batches.
    void forgetSlots(const std::bitset<256>& links, std::uint64_t underlineColours);

    // Damage since the last `clearDamage`.
    bool rowDirty(int row) const { return m_damageAll || m_dirty[std::size_t(row)]; }
    bool damageAll() const { return m_damageAll; }
    bool hasDamage() const { return m_damageAll || m_anyDirty; }
    /// Lines that moved into the scroll-back (the view keeps a scrolled-back position steady).
    std::uint64_t linesScrolledOff() const { return m_scrolledOff; }
    void markAllDirty() { m_damageAll = true; }
    void clearDamage();

    /// Soft-wrap bookkeeping: the absolute number of the line whose last
    /// column was just written (a glyph at column 0 of the next line then
    /// continues it).
    std::uint64_t absoluteOfRow(int row) const { return firstAbsolute() + screenIndex(row); }

private:
    void touch(int row)
    {
        m_dirty[std::size_t(row)] = 1;
        m_anyDirty = true;
    }
    void ensureWidth(TerminalLine& line, int width);
    void blankCells(TerminalLine& line, int from, int to, CellColor bg);
    void clearWideNeighbours(TerminalLine& line, int col, int width);
    void fillBlankLine(TerminalLine& line, CellColor bg);

    int m_rows;
    int m_cols;
    int m_scrollbackLimit;
    LineRing m_primary;
    LineRing m_alt;
    LineRing* m_active;
    std::vector<char> m_dirty;
    bool m_anyDirty = false;
    bool m_damageAll = true;
    std::uint64_t m_scrolledOff = 0;
};

} // namespace orvane::platform
