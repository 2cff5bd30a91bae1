#pragma once

#include "platform/terminal/terminal_cell.h"

#include <QString>

#include <string>
#include <vector>

namespace orvane::platform {

/// One line of the screen or the scroll-back. Cells beyond `cells.size()`
/// are blank; a line never shrinks while on screen, and is trimmed of
/// trailing blanks when it scrolls into the scroll-back.
struct TerminalLine {
    std::vector<TerminalCell> cells;
    /// Highlight overrides, in rule order (a later span wins on overlap).
    std::vector<HighlightSpan> highlights;
    /// Combining characters after the base character of a cell.
    std::vector<std::pair<int, std::u32string>> combining;
    /// True when this line continues the previous one (soft wrap).
    bool wrapped = false;
    /// True when the text changed since the highlight rules last ran on it.
    bool highlightStale = true;
    /// False when no cell names a hyperlink or an underline-colour slot (true
    /// may be stale), so freeing slots skips the line.
    bool holdsSlots = false;

    void clear()
    {
        cells.clear();
        highlights.clear();
        combining.clear();
        wrapped = false;
        highlightStale = true;
        holdsSlots = false;
    }

    /// The line's text: one character per cell (continuations skipped, an
    /// empty cell as a space), trailing blanks removed. When `cellOfChar` is
    /// given it receives, for each UTF-16 unit of the text, the cell it
    /// came from.
    QString text(std::vector<int>* cellOfChar = nullptr) const;

    /// The cells that hold text, without trailing blanks.
    int usedWidth() const;

    /// The highlight span that colours cell `col`, or nullptr.
    const HighlightSpan* highlightAt(int col) const
    {
        for (auto it = highlights.rbegin(); it != highlights.rend(); ++it) {
            if (col >= it->startCol && col < it->endCol)
                return &*it;
        }
        return nullptr;
    }
};

} // namespace orvane::platform
