#pragma once

namespace orvane::view {

/// Registers the command market's page (`/command_market`) and shows the
/// market's notices as toasts.
void wireCommandMarket();

} // namespace orvane::view
