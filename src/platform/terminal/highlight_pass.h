#pragma once

#include "platform/terminal/line_pattern.h"
#include "platform/terminal/terminal_line.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::platform {

class TerminalEmulator;

/// Applies patterns to one line at a time: every match (the character index
/// in the line's text as the column, a wide character covering both its
/// cells) becomes a colour span. The line's text is built once for all the
/// patterns, in buffers reused between lines.
class LineHighlighter {
public:
    /// Builds the text of `line`; returns false when the line is empty.
    bool prepare(const TerminalLine& line);
    /// Adds the spans of `pattern` to the prepared `line`. Returns true when
    /// it matched; false also when the engine gave up on the line.
    bool apply(TerminalLine& line, const LinePattern& pattern, std::uint32_t fg, std::uint32_t bg);

private:
    QString m_text;
    std::vector<int> m_cellOfChar;
    std::vector<LinePattern::Match> m_matches;
};

/// One highlight rule, compiled.
struct HighlightRule {
    std::shared_ptr<const LinePattern> pattern;
    std::uint32_t foreground = 0; ///< ARGB
    std::uint32_t background = 0; ///< ARGB, 0 = the terminal default
};

/// Keeps the highlight rules applied to a terminal's buffer without
/// rescanning it on every chunk of output: each run recolours only the
/// screen lines whose text changed since the last run (every line's colours
/// are due again after the rules change). Lines that scrolled into the
/// scroll-back before they were coloured are coloured when they are shown
/// (`runLines`), so a flood of output is never matched line by line only to
/// fall off the end of the scroll-back unseen. Whatever is shown is the same
/// as applying every rule to every line.
class HighlightPass {
public:
    /// Parses "#RGB", "RRGGBB", "#AARRGGBB" … into ARGB (3 digits are doubled
    /// one by one, 6 digits get alpha FF). Anything else is nullopt.
    static std::optional<std::uint32_t> parseColor(const QString& text);

    /// Compiles (pattern, colour) pairs, in order; a pair whose pattern or
    /// colour is bad is left out. The next `run` recolours every line.
    void setRules(const std::vector<std::pair<QString, QString>>& rules);
    const std::vector<HighlightRule>& rules() const { return m_rules; }

    /// Recolours the screen lines that need it. Returns the number of lines visited.
    std::size_t run(TerminalEmulator& terminal);
    /// Recolours the lines `first` to `last` (buffer indices, inclusive)
    /// that need it, e.g. the scroll-back lines about to be shown. Returns
    /// the number of lines visited.
    std::size_t runLines(TerminalEmulator& terminal, qint64 first, qint64 last);

private:
    /// Colours `line` if it is stale; true when its colours changed.
    bool colour(TerminalLine& line);

    std::vector<HighlightRule> m_rules;
    const TerminalEmulator* m_lastTerminal = nullptr;
    bool m_rulesChanged = true;
    LineHighlighter m_highlighter;
};

} // namespace orvane::platform
