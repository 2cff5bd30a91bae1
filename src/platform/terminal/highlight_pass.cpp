#include "platform/terminal/highlight_pass.h"

#include "platform/terminal/terminal_emulator.h"

#include <algorithm>

namespace orvane::platform {

bool LineHighlighter::apply(TerminalLine& line, const QRegularExpression& pattern, std::uint32_t fg,
                            std::uint32_t bg)
{
    if (line.cells.empty())
        return false;
    const QString text = line.text(&m_cellOfChar);
    if (text.isEmpty())
        return false;
    bool any = false;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        if (end <= start)
            continue;
        const int startCol = m_cellOfChar[std::size_t(start)];
        const int lastCol = m_cellOfChar[std::size_t(end - 1)];
        const int endCol = lastCol + std::max<int>(1, line.cells[std::size_t(lastCol)].width);
        // A later span over the same cells replaces the older one instead of piling up.
        std::erase_if(line.highlights,
                      [&](const HighlightSpan& s) { return s.startCol == startCol && s.endCol == endCol; });
        line.highlights.push_back({startCol, endCol, fg, bg});
        any = true;
    }
    return any;
}

std::optional<std::uint32_t> HighlightPass::parseColor(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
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
    std::vector<HighlightRule> compiled;
    for (const auto& [pattern, color] : rules) {
        QRegularExpression re(pattern);
        const auto argb = parseColor(color);
        if (!re.isValid() || !argb)
            continue;
        re.optimize();
        compiled.push_back({std::move(re), *argb, 0});
    }
    setCompiledRules(std::move(compiled));
}

void HighlightPass::setCompiledRules(std::vector<HighlightRule> rules)
{
    m_rules = std::move(rules);
    m_rulesChanged = true;
}

std::size_t HighlightPass::run(TerminalEmulator& terminal)
{
    const bool all = m_rulesChanged || m_lastTerminal != &terminal;
    m_rulesChanged = false;
    m_lastTerminal = &terminal;
    TerminalScreen& screen = terminal.screen();
    std::size_t visited = 0;
    bool screenChanged = false;
    const std::size_t firstScreenLine = screen.lineCount() - std::size_t(screen.rows());
    for (std::size_t i = 0; i < screen.lineCount(); ++i) {
        TerminalLine& line = screen.line(i);
        if (!all && !line.highlightStale)
            continue;
        ++visited;
        const bool had = !line.highlights.empty();
        line.highlights.clear();
        line.highlightStale = false;
        bool has = false;
        for (const HighlightRule& rule : m_rules)
            has = m_highlighter.apply(line, rule.pattern, rule.foreground, rule.background) || has;
        if ((had || has) && i >= firstScreenLine)
            screenChanged = true;
    }
    if (screenChanged && all)
        screen.markAllDirty();
    return visited;
}

} // namespace orvane::platform
