/*
 * Turns rules into colour spans on terminal lines, matching a line only while it is marked stale.
 * Both entry points end in the same step, which drops the line's old spans, builds its text once
 * and tries the rules in order. Changed rules or a different terminal first mark the whole buffer
 * stale; the screen is then coloured at once, the scroll-back when its lines are asked for.
 */
#include "platform/terminal/highlight_pass.h"

#include "platform/terminal/terminal_emulator.h"

#include <algorithm>

namespace orvane::platform {

bool LineHighlighter::prepare(const TerminalLine& line)
{
    m_text = line.text(&m_cellOfChar);
    return !m_text.isEmpty();
}

// Converts match offsets in the text to cell columns through the map that `prepare` filled, so it
// must follow `prepare` on the same line. A match ending on a two-cell character at column 4 gets
// end column 6.
bool LineHighlighter::apply(TerminalLine& line, const LinePattern& pattern, std::uint32_t fg, std::uint32_t bg)
{
    m_matches.clear();
    if (m_text.isEmpty()
        || !pattern.findAll(reinterpret_cast<const char16_t*>(m_text.utf16()), int(m_text.size()), m_matches)
        || m_matches.empty())
        return false;
    for (const LinePattern::Match& match : m_matches) {
        const int startCol = m_cellOfChar[std::size_t(match.start)];
        const int lastCol = m_cellOfChar[std::size_t(match.end - 1)];
        const int endCol = lastCol + std::max<int>(1, line.cells[std::size_t(lastCol)].width);
        // A later span over the same cells replaces the older one instead of piling up.
        std::erase_if(line.highlights,
                      [&](const HighlightSpan& s) { return s.startCol == startCol && s.endCol == endCol; });
        line.highlights.push_back({startCol, endCol, fg, bg});
    }
    return true;
}

std::optional<std::uint32_t> HighlightPass::parseColor(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // Brings each accepted form to eight digits: "#0F8" doubles to "00FF88", gains its alpha and
    // becomes 0xFF00FF88.
    if (hex.size() == 3) {
        QString doubled;
        for (QChar c : hex)
            doubled += QString(2, c);
        hex = doubled;
    }
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    if (hex.size() != 8)
        return std::nullopt;
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return std::uint32_t(value);
}

void HighlightPass::setRules(const std::vector<std::pair<QString, QString>>& rules)
{
    m_rules.clear();
    for (const auto& [pattern, color] : rules) {
        auto compiled = std::make_shared<const LinePattern>(pattern);
        const auto argb = parseColor(color);
        if (!compiled->isValid() || !argb)
            continue;
        m_rules.push_back({std::move(compiled), *argb, 0});
    }
    m_rulesChanged = true;
}

bool HighlightPass::colour(TerminalLine& line)
{
    const bool had = !line.highlights.empty();
    line.highlights.clear();
    line.highlightStale = false;
    bool has = false;
    if (!m_rules.empty() && m_highlighter.prepare(line)) {
        // Each rule must run even after an earlier one matched, so `apply` stands on the left of
        // the `||`.
        for (const HighlightRule& rule : m_rules)
            has = m_highlighter.apply(line, *rule.pattern, rule.foreground, rule.background) || has;
    }
    return had || has;
}

std::size_t HighlightPass::run(TerminalEmulator& terminal)
{
    TerminalScreen& screen = terminal.screen();
    const bool all = m_rulesChanged || m_lastTerminal != &terminal;
    m_rulesChanged = false;
    m_lastTerminal = &terminal;
    // Scroll-back lines are only marked here; `runLines` colours them later.
    if (all) {
        for (std::size_t i = 0; i < screen.lineCount(); ++i)
            screen.line(i).highlightStale = true;
    }
    std::size_t visited = 0;
    bool changed = false;
    for (int row = 0; row < screen.rows(); ++row) {
        TerminalLine& line = screen.screenLine(row);
        if (!line.highlightStale)
            continue;
        ++visited;
        changed = colour(line) || changed;
    }
    if (changed && all)
        screen.markAllDirty();
    return visited;
}

std::size_t HighlightPass::runLines(TerminalEmulator& terminal, qint64 first, qint64 last)
{
    // `run` goes first because it spreads a rule change to the whole buffer as stale marks;
    // without it, lines with old colours would be skipped as current.
    if (m_rulesChanged || m_lastTerminal != &terminal)
        run(terminal);
    TerminalScreen& screen = terminal.screen();
    first = std::max<qint64>(first, 0);
    // An empty buffer makes `last` -1, so the loop does not run.
    last = std::min<qint64>(last, qint64(screen.lineCount()) - 1);
    std::size_t visited = 0;
    for (qint64 i = first; i <= last; ++i) {
        TerminalLine& line = screen.line(std::size_t(i));
        if (!line.highlightStale)
            continue;
        ++visited;
        colour(line);
    }
    return visited;
}

} // namespace orvane::platform
