/*
 * Finds text across the scroll-back and the screen, joining soft-wrapped rows first so that a
 * match may run over a row's edge. `run` maps matches back from text positions to absolute rows
 * and cells and stores them as hits; `step` moves the current one, and `spansOnRow` gives the
 * parts to paint on one row. The hits are a snapshot that stays until the next `run` or `clear`.
 */
#include "platform/terminal/terminal_search.h"

#include "platform/terminal/line_pattern.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvane::platform {

namespace {

// One logical line: its rows' text joined, and for every UTF-16 unit the
// absolute row and the cells it covers.
struct LogicalLine {
    // The three vectors stay as long as `text`, so a match position indexes them directly.
    QString text;
    std::vector<std::uint64_t> rowOf;
    std::vector<int> cellOf;
    std::vector<int> cellEnd;
};

void appendRow(const TerminalLine& line, std::uint64_t absolute, bool continued, int cols, LogicalLine& out,
               std::vector<int>& scratch)
{
    const QString text = line.text(&scratch);
    out.text += text;
    int end = 0;
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const int cell = scratch[i];
        // A wide character covers two cells though it is one character, so its end comes from the
        // stored width.
        const int width = cell < int(line.cells.size()) ? std::max<int>(1, line.cells[std::size_t(cell)].width) : 1;
        out.rowOf.push_back(absolute);
        out.cellOf.push_back(cell);
        out.cellEnd.push_back(cell + width);
        end = std::max(end, cell + width);
    }
    // A row that continues on the next keeps its trailing blanks: they are
    // part of the text the user sees run on.
    if (continued) {
        // With 80 columns and text ending at cell 77, three spaces are added so that the next
        // row's text starts where it does on screen.
        for (int cell = end; cell < cols; ++cell) {
            out.text += QLatin1Char(' ');
            out.rowOf.push_back(absolute);
            out.cellOf.push_back(cell);
            out.cellEnd.push_back(cell + 1);
        }
    }
}

} // namespace

bool TerminalSearch::run(const TerminalScreen& screen, const QString& needle, Options options, std::uint64_t near,
                         QString* error)
{
    m_hits.clear();
    m_current = -1;
    if (needle.isEmpty())
        return true;
    // Plain text is escaped, so both modes go through the same matcher.
    const LinePattern pattern(options.regex ? needle : QRegularExpression::escape(needle),
                              options.caseSensitive ? LinePattern::Case::Sensitive : LinePattern::Case::Insensitive);
    if (!pattern.isValid()) {
        if (error)
            *error = pattern.errorText();
        return false;
    }
    const std::size_t count = screen.lineCount();
    const std::uint64_t first = screen.firstAbsolute();
    const int cols = screen.cols();
    LogicalLine logical;
    std::vector<int> scratch;
    std::vector<LinePattern::Match> matches;
    for (std::size_t i = 0; i < count;) {
        logical.text.clear();
        logical.rowOf.clear();
        logical.cellOf.clear();
        logical.cellEnd.clear();
        std::size_t j = i;
        do {
            const bool continued = j + 1 < count && screen.line(j + 1).wrapped;
            appendRow(screen.line(j), first + j, continued, cols, logical, scratch);
            ++j;
        } while (j < count && screen.line(j).wrapped);
        i = j;
        if (logical.text.isEmpty())
            continue;
        matches.clear();
        if (!pattern.findAll(reinterpret_cast<const char16_t*>(logical.text.utf16()), int(logical.text.size()),
                             matches)) {
            // Hits from earlier lines are dropped as well, so a failed search leaves no partial
            // result.
            m_hits.clear();
            if (error)
                *error = QStringLiteral("The expression is too complex for this line.");
            return false;
        }
        for (const LinePattern::Match& m : matches) {
            // `end` is exclusive, so the last unit of the match is one before it and may lie on a
            // later row than the start.
            const auto last = std::size_t(m.end - 1);
            m_hits.push_back({logical.rowOf[std::size_t(m.start)], logical.cellOf[std::size_t(m.start)],
                              logical.rowOf[last], logical.cellEnd[last]});
        }
    }
    if (!m_hits.empty()) {
        // The last hit that starts at or above `near`, else the first one.
        const auto it = std::upper_bound(m_hits.begin(), m_hits.end(), near,
                                         [](std::uint64_t row, const SearchHit& h) { return row < h.startRow; });
        // With hits on rows 5, 9 and 9, a `near` of 9 selects the third, and a `near` of 3 falls
        // back to the first.
        m_current = it == m_hits.begin() ? 0 : int(it - m_hits.begin()) - 1;
    }
    return true;
}

void TerminalSearch::clear()
{
    m_hits.clear();
    m_current = -1;
}

int TerminalSearch::step(bool forward)
{
    const int n = int(m_hits.size());
    if (n == 0)
        return m_current = -1;
    // Adding `n` keeps the value from going negative: stepping back from hit 0 of 3 gives 2.
    m_current = forward ? (m_current + 1) % n : (m_current - 1 + n) % n;
    return m_current;
}

void TerminalSearch::spansOnRow(std::uint64_t row, int cols, std::vector<RowSpan>& out) const
{
    out.clear();
    // Hits do not overlap, so they are ordered by their ends as by their starts.
    auto it = std::lower_bound(m_hits.begin(), m_hits.end(), row,
                               [](const SearchHit& h, std::uint64_t r) { return h.endRow < r; });
    for (; it != m_hits.end() && it->startRow <= row; ++it) {
        // A hit over several rows is cut to this one: it runs to `cols` unless it ends here, and
        // starts at 0 unless it began here.
        const int start = it->startRow == row ? it->startCol : 0;
        const int end = it->endRow == row ? it->endCol : cols;
        out.push_back({start, end, int(it - m_hits.begin()) == m_current});
    }
}

} // namespace orvane::platform
