/*
 * Answers prefix queries from a hash filled by init; until that has run, each search comes back
 * empty.
 */
#include "core/logic/command_hints/shortcut_search_service.h"

#include "platform/registry/registry.h"

namespace orvane::core {

ShortcutSearchService& ShortcutSearchService::instance()
{
    return platform::Registry::instance().get<ShortcutSearchService>();
}

void ShortcutSearchService::init(const QList<ShortcutCommandPtr>& entries)
{
    m_index.clear();
    for (const ShortcutCommandPtr& entry : entries) {
        const QString lower = entry->command.toLower();
        // Prefixes start at length 1: "ls" is filed under "l" and "ls".
        for (qsizetype n = 1; n <= lower.size(); ++n)
            m_index[lower.left(n)].append(entry);
    }
}

const QList<ShortcutCommandPtr>& ShortcutSearchService::search(const QString& text) const
{
    // Static, because a reference to it is returned.
    static const QList<ShortcutCommandPtr> none;
    if (text.isEmpty())
        return none;
    auto it = m_index.constFind(text.toLower());
    return it == m_index.constEnd() ? none : *it;
}

} // namespace orvane::core
