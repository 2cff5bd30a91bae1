#pragma once

#include "platform/terminal/terminal_screen.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace orvane::platform {

/// One match of a search: from (`startRow`, `startCol`) to (`endRow`,
/// `endCol`), the end column exclusive. Rows are absolute line numbers of the
/// buffer (`TerminalScreen::firstAbsolute` counts), so a hit stays on its text
/// while output scrolls; a match may run over soft-wrapped rows, and a wide
/// character is covered by both its cells.
struct SearchHit {
    std::uint64_t startRow = 0;
    int startCol = 0;
    std::uint64_t endRow = 0;
    int endCol = 0;
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

/// Find in the terminal: every match of a text or a regular expression in
/// the buffer (scroll-back and screen), soft-wrapped rows searched as the one
/// line they show, and a current hit that steps through them with wrap-around.
class TerminalSearch {
public:
    struct Options {
        bool caseSensitive = false;
        bool regex = false;
    };

    /// Searches the whole buffer of `screen` (its active screen) for `needle`.
    /// The current hit becomes the one at or before `near` (an absolute row),
    /// else the last one. Returns false with `error` set when the regular
    /// expression does not compile or the engine gave up on a line; the hits
    /// found are then empty.
    bool run(const TerminalScreen& screen, const QString& needle, Options options, std::uint64_t near,
             QString* error = nullptr);
    void clear();

    const std::vector<SearchHit>& hits() const { return m_hits; }
    /// Index of the current hit, -1 when there are none.
    int current() const { return m_current; }
    /// Moves to the next hit (towards newer output) or the previous one,
    /// wrapping at either end. Returns the new current index.
    int step(bool forward);

    /// The hits that touch absolute row `row`, as column ranges of that row
    /// (end exclusive); `currentOut` tells which of them is the current hit.
    struct RowSpan {
        int startCol;
        int endCol;
        bool current;
    };
    void spansOnRow(std::uint64_t row, int cols, std::vector<RowSpan>& out) const;

private:
    std::vector<SearchHit> m_hits;
    int m_current = -1;
};

} // namespace orvane::platform
