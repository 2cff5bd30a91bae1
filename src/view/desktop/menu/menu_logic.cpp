/*
 * Changes the selected menu entry and the page shown in one step, on a controller taken from the
 * registry.
 */
#include "view/desktop/menu/menu_logic.h"

#include "platform/registry/registry.h"
#include "view/desktop/index/index_logic.h"

namespace orvane::view {

void MenuLogic::go(const QString& key, const QString& route)
{
    selectMenu(key);
    IndexLogic::instance().navigate(route);
}

MenuLogic& MenuLogic::instance()
{
    return platform::Registry::instance().get<MenuLogic>();
}

} // namespace orvane::view
