/*
 * Owns the registered objects as untyped pointers, each stored with its deleter and a creation
 * number. An object leaves the map before it is destroyed.
 */
#include "platform/registry/registry.h"

#include <algorithm>
#include <vector>

namespace orvane::platform {

Registry& Registry::instance()
{
    static Registry registry;
    return registry;
}

Registry::~Registry()
{
    shutdown();
}

void Registry::insert(std::type_index key, void* object, void (*deleter)(void*))
{
    m_entries.emplace(key, Entry{object, deleter, m_nextOrder++});
}

void Registry::erase(std::type_index key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // Copied and unregistered before the delete, so a destructor that looks up its own type finds
    // nothing.
    const Entry entry = it->second;
    m_entries.erase(it);
    entry.deleter(entry.object);
}

void Registry::shutdown()
{
    // Destroy in reverse creation order: later services may hold references
    // to earlier ones, never the other way round.
    std::vector<Entry> entries;
    entries.reserve(m_entries.size());
    for (auto& [key, entry] : m_entries)
        entries.push_back(entry);
    // Emptying the map first also makes a repeated call harmless, such as the destructor's after
    // an explicit `shutdown`.
    m_entries.clear();
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.order > b.order; });
    for (const Entry& e : entries)
        e.deleter(e.object);
}

} // namespace orvane::platform
