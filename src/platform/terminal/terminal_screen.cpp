/*
 * Stores terminal output as cells in two rings of lines and edits them in place, with the screen
 * being the last `m_rows` lines of whichever ring `m_active` points to. Glyphs, erasures and
 * scrolls clip to the screen, find their row through `screenLine`, repair wide characters they cut
 * in half, and leave behind a stale highlight flag and a dirty mark for the view. A whole-screen
 * scroll just appends a line, so the former top row becomes scroll-back without being copied. For
 * a width change that should re-wrap text, `reflow` has to run before `resize`: `resize` only cuts
 * rows and stores the new width, after which `reflow` finds nothing to do.
 */
#include "platform/terminal/terminal_screen.h"

#include <algorithm>

namespace orvane::platform {

// Sizes below 1 are raised to 1, so there is always a last row and column to index. `m_active`
// starts on the primary ring.
TerminalScreen::TerminalScreen(int rows, int cols, int scrollbackLimit)
    : m_rows(std::clamp(rows, 1, kMaxSize)), m_cols(std::clamp(cols, 1, kMaxSize)), m_scrollbackLimit(std::max(scrollbackLimit, 0)),
      m_active(&m_primary)
{
    // Each ring starts with a full screen of lines, because `screenIndex` subtracts `m_rows` from
    // the ring's size and would underflow with fewer. Only the primary gets room for scroll-back.
    m_primary.reset(std::size_t(m_rows + m_scrollbackLimit), std::size_t(m_rows));
    m_alt.reset(std::size_t(m_rows), std::size_t(m_rows));
    m_dirty.assign(std::size_t(m_rows), 0);
}

// Grows a line with default blank cells and never shortens it. Growing may reallocate, so
// references to cells taken earlier are no longer valid.
void TerminalScreen::ensureWidth(TerminalLine& line, int width)
{
    if (int(line.cells.size()) < width)
        line.cells.resize(std::size_t(width));
}

// Stops at the stored cells, since those beyond are default blanks already. A caller that wants a
// coloured background there must call `ensureWidth` first. Combining marks go too, or they would
// reappear on the next character written in the column.
void TerminalScreen::blankCells(TerminalLine& line, int from, int to, CellColor bg)
{
    to = std::min(to, int(line.cells.size()));
    TerminalCell blank;
    blank.bg = bg;
    for (int c = from; c < to; ++c)
        line.cells[std::size_t(c)] = blank;
    if (!line.combining.empty()) {
        std::erase_if(line.combining, [&](const auto& entry) { return entry.first >= from && entry.first < to; });
    }
}

// Expects a line that is already empty. A coloured blank has to be stored cell by cell to the full
// width, because missing cells show the default background.
void TerminalScreen::fillBlankLine(TerminalLine& line, CellColor bg)
{
    if (bg.isDefault())
        return; // an empty line is a line of default blanks
    ensureWidth(line, m_cols);
    blankCells(line, 0, m_cols, bg);
}

// Call this before writing, as it reads the continuation marks the write destroys. With a wide
// character in columns 4 and 5, writing at 5 blanks its lead in 4, while writing one cell at 4
// blanks the orphan in 5. Width 0, used by `erase`, treats `col` as a boundary and blanks both
// halves of a character lying across it.
void TerminalScreen::clearWideNeighbours(TerminalLine& line, int col, int width)
{
    // Overwriting half of a wide character blanks its other half.
    const int size = int(line.cells.size());
    if (col > 0 && col < size && line.cells[std::size_t(col)].isContinuation()) {
        TerminalCell& lead = line.cells[std::size_t(col - 1)];
        lead.ch = 0;
        lead.width = 1;
    }
    const int after = col + width;
    if (after < size && line.cells[std::size_t(after)].isContinuation()) {
        TerminalCell& orphan = line.cells[std::size_t(after)];
        orphan.ch = 0;
        orphan.width = 1;
    }
}

void TerminalScreen::putGlyph(int row, int col, const std::uint32_t* chars, int count, int width,
                              const TerminalCell& pen)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    width = std::clamp(width, 1, 2);
    // In the last column a wide glyph has no room for its continuation cell, so it is stored as
    // narrow.
    if (col + width > m_cols)
        width = 1;
    TerminalLine& line = screenLine(row);
    // Grow lines geometrically, not one cell per glyph; short lines stay small.
    if (int(line.cells.size()) < col + width)
        line.cells.resize(std::size_t(std::min(m_cols, std::max({col + width, 32, int(line.cells.size()) * 2}))));
    clearWideNeighbours(line, col, width);
    TerminalCell& cell = line.cells[std::size_t(col)];
    // The pen supplies colours, attributes and slots; the character and width are set afterwards
    // so that the pen's own values do not remain.
    cell = pen;
    cell.ch = count > 0 ? char32_t(chars[0]) : 0;
    // The flag is only ever raised here. Overwriting the last cell with a slot leaves it true,
    // which costs `forgetSlots` a scan but never makes it miss a cell.
    line.holdsSlots = line.holdsSlots || pen.link != 0 || pen.underlineColourSlot() != 0;
    cell.width = std::uint8_t(width);
    // The second cell carries the pen as well, so background and attributes cover both columns;
    // width 0 is what marks it as a continuation.
    if (width == 2) {
        TerminalCell& next = line.cells[std::size_t(col + 1)];
        next = pen;
        next.ch = 0;
        next.width = 0;
    }
    // Old marks on this column are removed before new ones go in. For "e" followed by U+0301, the
    // cell holds "e" and the entry holds U+0301. Entries stay sorted by column, which
    // `lower_bound` here and the single forward walk in `reflow` rely on.
    if (!line.combining.empty() || count > 1) {
        std::erase_if(line.combining, [&](const auto& e) { return e.first == col; });
        if (count > 1) {
            std::u32string extra;
            for (int i = 1; i < count; ++i)
                extra.push_back(char32_t(chars[i]));
            auto pos = std::lower_bound(line.combining.begin(), line.combining.end(), col,
                                        [](const auto& e, int c) { return e.first < c; });
            line.combining.insert(pos, {col, std::move(extra)});
        }
    }
    line.highlightStale = true;
    touch(row);
}

// Does the line lookup, growth and neighbour repair once for the whole run instead of once per
// character.
void TerminalScreen::putAscii(int row, int col, const char* text, int count, const TerminalCell& pen)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols || count <= 0)
        return;
    // Ten characters at column 75 of an 80-column screen are cut to five; wrapping the rest is up
    // to the caller.
    count = std::min(count, m_cols - col);
    TerminalLine& line = screenLine(row);
    if (int(line.cells.size()) < col + count)
        line.cells.resize(std::size_t(std::min(m_cols, std::max({col + count, 32, int(line.cells.size()) * 2}))));
    // Only the two ends of the run can split a wide character, as everything between them is
    // overwritten.
    clearWideNeighbours(line, col, count);
    line.holdsSlots = line.holdsSlots || pen.link != 0 || pen.underlineColourSlot() != 0;
    TerminalCell* cell = line.cells.data() + col;
    for (int i = 0; i < count; ++i, ++cell) {
        *cell = pen;
        // Going through `unsigned char` keeps a byte above 127 from being sign-extended into a
        // huge code point where `char` is signed.
        cell->ch = char32_t(static_cast<unsigned char>(text[i]));
        cell->width = 1;
    }
    if (!line.combining.empty())
        std::erase_if(line.combining, [&](const auto& e) { return e.first >= col && e.first < col + count; });
    line.highlightStale = true;
    touch(row);
}

// The bounds are clipped to the screen, so an empty or inverted rectangle changes nothing.
void TerminalScreen::erase(int startRow, int endRow, int startCol, int endCol, CellColor bg)
{
    startRow = std::max(startRow, 0);
    endRow = std::min(endRow, m_rows);
    startCol = std::max(startCol, 0);
    endCol = std::min(endCol, m_cols);
    for (int r = startRow; r < endRow; ++r) {
        TerminalLine& line = screenLine(r);
        // A row erased across its full width drops its cells altogether and no longer continues
        // the row above. A partial erase keeps `wrapped`, as the rest of the row may still belong
        // to that text.
        if (startCol == 0 && endCol >= m_cols) {
            line.cells.clear();
            line.combining.clear();
            line.wrapped = false;
            line.holdsSlots = false;
            fillBlankLine(line, bg);
        } else {
            if (!bg.isDefault())
                ensureWidth(line, endCol);
            // Both edges are repaired before `blankCells`, which would overwrite the continuation
            // mark at `startCol`. Erasing columns 5 to 10 through a wide character in 4 and 5 also
            // blanks column 4; one starting in column 9 also loses its half in column 10.
            clearWideNeighbours(line, startCol, 0);
            if (endCol < int(line.cells.size()) && line.cells[std::size_t(endCol)].isContinuation()) {
                line.cells[std::size_t(endCol)].ch = 0;
                line.cells[std::size_t(endCol)].width = 1;
            }
            blankCells(line, startCol, endCol, bg);
        }
        line.highlightStale = true;
        touch(r);
    }
}

void TerminalScreen::scrollRect(int startRow, int endRow, int startCol, int endCol, int downward, int rightward,
                                CellColor bg)
{
    startRow = std::max(startRow, 0);
    endRow = std::min(endRow, m_rows);
    startCol = std::max(startCol, 0);
    endCol = std::min(endCol, m_cols);
    const int height = endRow - startRow;
    const int width = endCol - startCol;
    if (height <= 0 || width <= 0)
        return;
    // When the shift is at least as large as the rectangle, no old cell remains inside it, so
    // erasing gives the same result. The code below can then count on at least one row and column
    // surviving.
    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        erase(startRow, endRow, startCol, endCol, bg);
        return;
    }
    const bool fullWidth = startCol == 0 && endCol == m_cols;
    if (downward != 0 && fullWidth) {
        if (downward > 0 && startRow == 0 && endRow == m_rows && !altScreen()) {
            // The common case: the whole screen scrolls up and its top lines
            // become scroll-back. O(1) per line.
            for (int i = 0; i < downward; ++i) {
                // The screen is the ring's tail, so each append moves it down one line: row 0
                // becomes scroll-back and the new line is row `m_rows - 1`.
                m_active->pushBack();
                fillBlankLine(screenLine(m_rows - 1), bg);
            }
            m_scrolledOff += std::uint64_t(downward);
            // Every row now shows different text, so one flag replaces marking them singly.
            m_damageAll = true;
            return;
        }
        // Whole rows inside a region, or on the alternate screen, are rotated as lines, which
        // carries their wrap flags and combining marks along. Scrolling rows 5 to 15 by 3 puts old
        // rows 8 to 14 at 5 to 11.
        const std::size_t first = screenIndex(startRow);
        const std::size_t last = screenIndex(endRow);
        if (downward > 0) {
            m_active->rotate(first, first + std::size_t(downward), last);
            // The rows pushed out at the top come round to the bottom of the region with their old
            // text, so they are cleared before being filled.
            for (int r = endRow - downward; r < endRow; ++r) {
                screenLine(r).clear();
                fillBlankLine(screenLine(r), bg);
            }
        } else {
            const int n = -downward;
            m_active->rotate(first, last - std::size_t(n), last);
            for (int r = startRow; r < startRow + n; ++r) {
                screenLine(r).clear();
                fillBlankLine(screenLine(r), bg);
            }
        }
        for (int r = startRow; r < endRow; ++r) {
            screenLine(r).highlightStale = true;
            touch(r);
        }
        return;
    }
    // Partial-width or horizontal scrolls: move cells.
    if (downward != 0) {
        // Move first, then blank the vacated strip; the other order would wipe cells still to be
        // copied. A `rightward` of 3 over columns 10 to 20 copies 13 to 19 onto 10 to 16 and
        // blanks 17 to 19.
        const int n = std::abs(downward);
        if (downward > 0) {
            moveRect(startRow, startCol, startRow + n, startCol, height - n, width);
            erase(endRow - n, endRow, startCol, endCol, bg);
        } else {
            moveRect(startRow + n, startCol, startRow, startCol, height - n, width);
            erase(startRow, startRow + n, startCol, endCol, bg);
        }
    }
    if (rightward != 0) {
        const int n = std::abs(rightward);
        if (rightward > 0) {
            moveRect(startRow, startCol, startRow, startCol + n, height, width - n);
            erase(startRow, endRow, endCol - n, endCol, bg);
        } else {
            moveRect(startRow, startCol + n, startRow, startCol, height, width - n);
            erase(startRow, endRow, startCol, startCol + n, bg);
        }
    }
}

// Does not clip: both rectangles must lie within the screen, as `scrollRect` ensures by clipping
// first.
void TerminalScreen::moveRect(int destRow, int destCol, int srcRow, int srcCol, int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return;
    auto copyRow = [&](int i) {
        const TerminalLine& src = screenLine(srcRow + i);
        // The row goes through a temporary because source and destination can be overlapping parts
        // of one line, and widening the destination may reallocate those same cells. Source
        // columns beyond the stored cells arrive as default blanks.
        std::vector<TerminalCell> cells(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            const int from = srcCol + c;
            if (from < int(src.cells.size()))
                cells[std::size_t(c)] = src.cells[std::size_t(from)];
        }
        TerminalLine& dst = screenLine(destRow + i);
        dst.holdsSlots = dst.holdsSlots || src.holdsSlots;
        ensureWidth(dst, destCol + cols);
        std::copy(cells.begin(), cells.end(), dst.cells.begin() + destCol);
        // A wide character cut at either edge loses its other half.
        if (dst.cells[std::size_t(destCol)].isContinuation()) {
            dst.cells[std::size_t(destCol)].width = 1;
            dst.cells[std::size_t(destCol)].ch = 0;
        }
        TerminalCell& lastCell = dst.cells[std::size_t(destCol + cols - 1)];
        if (lastCell.width == 2 && (destCol + cols >= int(dst.cells.size())
                                    || !dst.cells[std::size_t(destCol + cols)].isContinuation())) {
            lastCell.width = 1;
            lastCell.ch = 0;
        }
        dst.highlightStale = true;
        touch(destRow + i);
    };
    // The row order makes sure a source row is read before it is overwritten. Moving rows 2 to 6
    // down by one starts with 6 onto 7; starting with 2 onto 3 would repeat row 2 all the way
    // down.
    if (destRow <= srcRow) {
        for (int i = 0; i < rows; ++i)
            copyRow(i);
    } else {
        for (int i = rows - 1; i >= 0; --i)
            copyRow(i);
    }
}

// `m_rows` keeps its old value until both rings are adjusted, since the arithmetic depends on it.
// The returned delta is 0 while the alternate screen is shown, because `cursorRow` then refers to
// that screen.
int TerminalScreen::resize(int rows, int cols, int cursorRow)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    const bool alt = altScreen();
    int cursorDelta = 0;
    if (rows < m_rows) {
        // Primary: drop blank rows below the cursor first; what remains to
        // lose goes into the scroll-back from the top.
        const int excess = m_rows - rows;
        int dropBottom = 0;
        if (!alt) {
            // Going from 24 rows to 20 with the cursor on row 21 drops the 2 rows below it and
            // returns -2. The other 2 become scroll-back at the top simply because the screen is
            // now a shorter tail of the ring.
            dropBottom = std::min(excess, std::max(0, m_rows - 1 - cursorRow));
        } else {
            // The cursor row says nothing about the hidden primary screen here, so only rows
            // without text are dropped from its bottom.
            while (dropBottom < excess && m_primary.at(m_primary.size() - 1 - std::size_t(dropBottom)).usedWidth() == 0)
                ++dropBottom;
        }
        for (int i = 0; i < dropBottom; ++i)
            m_primary.popBack();
        if (!alt)
            cursorDelta = -(excess - dropBottom);
        m_primary.setCapacity(std::size_t(rows + m_scrollbackLimit));
        // The alternate screen keeps its top lines.
        while (int(m_alt.size()) > rows)
            m_alt.popBack();
        m_alt.setCapacity(std::size_t(rows));
    } else if (rows > m_rows) {
        // Bring lines back from the scroll-back, then add blank ones.
        const int grow = rows - m_rows;
        m_primary.setCapacity(std::size_t(rows + m_scrollbackLimit));
        // Pulled lines are not copied: raising `m_rows` extends the screen up over them. Growing
        // from 24 to 30 rows with 4 lines of scroll-back pulls 4, appends 2 blank rows and moves
        // the cursor down 4.
        const int pulled = std::min(grow, int(m_primary.size()) - m_rows);
        for (int i = pulled; i < grow; ++i)
            m_primary.pushBack();
        if (!alt)
            cursorDelta = pulled;
        m_alt.setCapacity(std::size_t(rows));
        while (int(m_alt.size()) < rows)
            m_alt.pushBack();
    }
    m_rows = rows;
    // Rows wider than the screen are cut, those just brought back from the
    // scroll-back too (lines narrowed while the alternate screen was shown
    // were not re-wrapped).
    {
        for (LineRing* ring : {&m_primary, &m_alt}) {
            // Only the last `rows` lines are visited; older scroll-back keeps its stored width.
            for (std::size_t i = ring->size() - std::size_t(rows); i < ring->size(); ++i) {
                TerminalLine& line = ring->at(i);
                if (int(line.cells.size()) > cols) {
                    line.cells.resize(std::size_t(cols));
                    // The cut removed the second half of this wide character, so the first half
                    // becomes a narrow blank.
                    if (line.cells.back().width == 2) {
                        line.cells.back().width = 1;
                        line.cells.back().ch = 0;
                    }
                    std::erase_if(line.combining, [&](const auto& entry) { return entry.first >= cols; });
                    line.highlightStale = true;
                }
            }
        }
    }
    m_cols = cols;
    // The row count may have changed, so the marks are rebuilt to match; `m_damageAll` makes every
    // row count as dirty regardless.
    m_dirty.assign(std::size_t(m_rows), 0);
    m_damageAll = true;
    return cursorDelta;
}

// Only switches the pointer. Both screens keep their contents, so a caller that wants an empty
// alternate screen must erase it.
void TerminalScreen::setAltScreen(bool on)
{
    LineRing* target = on ? &m_alt : &m_primary;
    if (target == m_active)
        return;
    m_active = target;
    m_damageAll = true;
}

// Resets both rings whichever is shown, and leaves the choice of screen and the scrolled-off count
// as they are.
void TerminalScreen::clearAll()
{
    m_primary.reset(std::size_t(m_rows + m_scrollbackLimit), std::size_t(m_rows));
    m_alt.reset(std::size_t(m_rows), std::size_t(m_rows));
    m_damageAll = true;
}

void TerminalScreen::clearDamage()
{
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    m_anyDirty = false;
    m_damageAll = false;
}

// Covers the scroll-back and the hidden screen too, since a cell left there would pick up whatever
// the slot names next.
void TerminalScreen::forgetSlots(const std::bitset<256>& links, std::uint64_t underlineColours)
{
    for (LineRing* ring : {&m_primary, &m_alt}) {
        for (std::size_t i = 0; i < ring->size(); ++i) {
            TerminalLine& line = ring->at(i);
            if (!line.holdsSlots)
                continue;
            bool holds = false;
            for (TerminalCell& cell : line.cells) {
                if (cell.link != 0 && links.test(cell.link))
                    cell.link = 0;
                // Slot 0 means no colour of its own. Bit n stands for slot n, so a mask of 8
                // releases slot 3.
                const int colour = cell.underlineColourSlot();
                if (colour != 0 && (underlineColours >> colour & 1) != 0)
                    cell.attrs &= std::uint16_t(~AttrUnderlineColourMask);
                holds = holds || cell.link != 0 || cell.underlineColourSlot() != 0;
            }
            // Recomputed from the cells, which clears a flag left true by overwritten text and
            // lets later passes skip the line.
            line.holdsSlots = holds;
        }
    }
    if (underlineColours != 0)
        m_damageAll = true;
}

// Joins each run of wrapped rows into one list of cells, cuts it at the new width, and follows the
// cursor as an offset into that list. The height stays the same.
std::pair<int, int> TerminalScreen::reflow(int cols, int cursorRow, int cursorCol)
{
    cols = std::max(cols, 1);
    const int oldCols = m_cols;
    if (cols == oldCols)
        return {cursorRow, cursorCol};
    // The alternate screen is cut at the new width.
    if (cols < oldCols) {
        for (std::size_t i = 0; i < m_alt.size(); ++i) {
            TerminalLine& line = m_alt.at(i);
            if (int(line.cells.size()) > cols) {
                line.cells.resize(std::size_t(cols));
                if (line.cells.back().width == 2) {
                    line.cells.back().width = 1;
                    line.cells.back().ch = 0;
                }
                std::erase_if(line.combining, [&](const auto& entry) { return entry.first >= cols; });
                line.highlightStale = true;
            }
        }
    }
    const std::size_t count = m_primary.size();
    const std::size_t cursorIndex = count - std::size_t(m_rows) + std::size_t(std::clamp(cursorRow, 0, m_rows - 1));
    // Blank rows below the cursor are not content: the screen is filled again below.
    std::size_t end = count;
    while (end > cursorIndex + 1 && m_primary.at(end - 1).usedWidth() == 0 && m_primary.at(end - 1).combining.empty())
        --end;

    std::vector<TerminalLine> out;
    out.reserve(end + std::size_t(m_rows));
    std::vector<TerminalCell> cells;
    std::vector<std::pair<int, std::u32string>> combining;
    std::size_t cursorLine = 0;
    int cursorColumn = 0;
    // The first row of a group starts a logical line even if marked wrapped, as can happen when
    // the row it continued has left the scroll-back.
    for (std::size_t i = 0; i < end;) {
        // One logical line: its rows joined.
        cells.clear();
        combining.clear();
        long cursorOffset = -1;
        std::size_t j = i;
        do {
            TerminalLine& row = m_primary.at(j);
            const bool continues = j + 1 < end && m_primary.at(j + 1).wrapped;
            const int base = int(cells.size());
            // A row that continues counts at full width, because its trailing blanks lie in the
            // middle of the text; only the last row is trimmed.
            int take = continues ? oldCols : row.usedWidth();
            // A blank last column before a wide character that starts the
            // next row is the hole the wrap left, not text.
            if (continues && take > 1 && m_primary.at(j + 1).cells.size() > 0
                && m_primary.at(j + 1).cells[0].width == 2
                && (int(row.cells.size()) < take || row.cells[std::size_t(take - 1)].ch == 0))
                --take;
            if (j == cursorIndex) {
                // Blanks left of the cursor are kept so its position exists in the joined line.
                // With "ls" on the row and the cursor in column 10, 10 cells are taken rather than
                // 2.
                take = std::max(take, std::min(cursorCol, oldCols));
                cursorOffset = base + cursorCol;
            }
            const int copied = std::min(take, int(row.cells.size()));
            cells.insert(cells.end(), row.cells.begin(), row.cells.begin() + copied);
            // Pads rows that store fewer cells than they count for, so the next row's offsets
            // begin at the right place.
            cells.resize(std::size_t(base + take));
            for (auto& [col, chars] : row.combining) {
                if (col < take)
                    combining.emplace_back(base + col, std::move(chars));
            }
            ++j;
        } while (j < end && m_primary.at(j).wrapped);
        i = j;
        // Split again at the new width.
        const int length = int(cells.size());
        int pos = 0;
        std::size_t comb = 0;
        // Runs at least once, so an empty logical line still yields one empty row.
        do {
            TerminalLine line;
            line.wrapped = pos > 0;
            int n = std::min(cols, length - pos);
            // A wide character that would straddle the edge moves to the next row.
            if (n == cols && n > 1 && pos + n < length && cells[std::size_t(pos + n)].isContinuation())
                --n;
            line.cells.assign(cells.begin() + pos, cells.begin() + pos + n);
            line.holdsSlots = std::any_of(line.cells.begin(), line.cells.end(), [](const TerminalCell& cell) {
                return cell.link != 0 || cell.underlineColourSlot() != 0;
            });
            // One column holds no wide character: it stays, narrow, and its
            // other half goes.
            if (!line.cells.empty() && line.cells.back().width == 2)
                line.cells.back().width = 1;
            if (!line.cells.empty() && line.cells.front().isContinuation()) {
                line.cells.front().ch = 0;
                line.cells.front().width = 1;
            }
            while (comb < combining.size() && combining[comb].first < pos + n) {
                line.combining.emplace_back(combining[comb].first - pos, std::move(combining[comb].second));
                ++comb;
            }
            const bool last = pos + n >= length;
            // The last row also takes a cursor sitting past the text. With 10 cells, 5 columns and
            // offset 10, the second row gets it at column 5, limited to 4. Setting the offset to
            // -1 stops a later row from claiming it.
            if (cursorOffset >= pos && (cursorOffset < pos + n || last)) {
                cursorLine = out.size();
                cursorColumn = std::min(int(cursorOffset - pos), cols - 1);
                cursorOffset = -1;
            }
            out.push_back(std::move(line));
            // `n` is 0 only for an empty line, where the step of 1 ends the loop.
            pos += std::max(n, 1);
        } while (pos < length);
    }
    // The screen: the last rows, blank rows added below when there are too few.
    while (out.size() < std::size_t(m_rows))
        out.emplace_back();
    // When the ring cannot hold all rows, the oldest are given up. These counts are taken before
    // `out` is moved from, as the cursor row needs them.
    const std::size_t capacity = std::size_t(m_rows + m_scrollbackLimit);
    const std::size_t kept = std::min(out.size(), capacity);
    const std::size_t firstKept = out.size() - kept;
    m_primary.replace(std::move(out), capacity);
    m_cols = cols;
    m_damageAll = true;
    // With 24 rows, capacity 1024 and 1500 new rows, 476 are dropped and 1000 are scroll-back, so
    // a cursor on new row 1490 lands on screen row 14. The clamp covers a cursor whose row ended
    // up above the screen.
    const long row = long(cursorLine) - long(firstKept) - long(kept - std::size_t(m_rows));
    return {int(std::clamp<long>(row, 0, m_rows - 1)), cursorColumn};
}

} // namespace orvane::platform
