#pragma once

#include "platform/terminal/terminal_line.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::platform {

class TerminalEmulator;

/// Applies one pattern to one line: every match (character index of the
/// line's text as the column, wide characters covering both their cells)
/// becomes a colour span. Reuses its buffers between lines.
class LineHighlighter {
public:
    /// Returns true when the line got at least one span.
    bool apply(TerminalLine& line, const QRegularExpression& pattern, std::uint32_t fg, std::uint32_t bg);

private:
    std::vector<int> m_cellOfChar;
};

/// One highlight rule, compiled.
struct HighlightRule {
    QRegularExpression pattern;
    std::uint32_t foreground = 0; ///< ARGB
    std::uint32_t background = 0; ///< ARGB, 0 = the terminal default
};

/// Keeps the highlight rules applied to a terminal's buffer without
/// rescanning it on every chunk of output: each run recolours only the lines
/// whose text changed since the last run, and every line again after the
/// rules change. The result is the same as applying every rule to every line.
class HighlightPass {
public:
    /// Parses "#RGB", "RRGGBB", "#AARRGGBB" … into ARGB (3 digits are doubled
    /// one by one, 6 digits get alpha FF). Anything else is nullopt.
    static std::optional<std::uint32_t> parseColor(const QString& text);

    /// Compiles (pattern, colour) pairs; pairs whose pattern or colour is bad
    /// are left out. The next `run` recolours every line.
    void setRules(const std::vector<std::pair<QString, QString>>& rules);
    void setCompiledRules(std::vector<HighlightRule> rules);
    const std::vector<HighlightRule>& rules() const { return m_rules; }

    /// Recolours the lines that need it. Returns the number of lines visited.
    std::size_t run(TerminalEmulator& terminal);

private:
    std::vector<HighlightRule> m_rules;
    const TerminalEmulator* m_lastTerminal = nullptr;
    bool m_rulesChanged = true;
    LineHighlighter m_highlighter;
};

} // namespace orvane::platform
