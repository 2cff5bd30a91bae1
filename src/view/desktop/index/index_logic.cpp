/*
 * Keeps a table of page factories by name and announces each page change by signal; `IndexPage`
 * then fetches the widget through `pageFor`.
 */
#include "view/desktop/index/index_logic.h"

#include "platform/registry/registry.h"

namespace orvane::view {

IndexLogic& IndexLogic::instance()
{
    return platform::Registry::instance().get<IndexLogic>();
}

void IndexLogic::registerPage(const QString& name, PageFactory factory, bool keep)
{
    m_factories[name] = Entry{std::move(factory), keep, nullptr};
}

QString IndexLogic::resolve(const QString& name) const
{
    return m_factories.count(name) ? name : QStringLiteral("/hosts");
}

// The route keeps the name as asked for, while the signal carries the resolved one. The route is
// set first, so receivers read the new value.
void IndexLogic::navigate(const QString& name)
{
    state.currentRoute.set(name);
    emit navigated(resolve(name));
}

QWidget* IndexLogic::pageFor(const QString& resolvedName)
{
    auto it = m_factories.find(resolvedName);
    if (it == m_factories.end())
        return nullptr;
    Entry& entry = it->second;
    if (!entry.keep)
        return entry.factory();
    if (!entry.kept) {
        entry.kept = entry.factory();
        // `IndexPage` reads this property to know which pages it must not delete.
        entry.kept->setProperty("orvaneKeptPage", true);
    }
    return entry.kept;
}

} // namespace orvane::view
