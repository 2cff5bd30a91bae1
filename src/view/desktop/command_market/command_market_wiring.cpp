/*
 * Registers a factory for `/command_market` with the index logic; each call of the factory builds
 * a new page on the shared CommandMarketLogic instance.
 */
#include "view/desktop/command_market/command_market_wiring.h"

#include "core/cloud/market/command_market_logic.h"
#include "view/desktop/command_market/command_market_page.h"
#include "view/desktop/index/index_logic.h"

namespace orvane::view {

void wireCommandMarket()
{
    IndexLogic::instance().registerPage(QStringLiteral("/command_market"),
                                        [] { return new CommandMarketPage(core::CommandMarketLogic::instance()); });
}

} // namespace orvane::view
