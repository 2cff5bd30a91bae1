/*
 * Hands out the single view state object kept in the process-wide registry.
 */
#include "core/logic/command/command_view_state.h"

#include "platform/registry/registry.h"

namespace orvane::core {

CommandViewState& CommandViewState::instance()
{
    return platform::Registry::instance().get<CommandViewState>();
}

} // namespace orvane::core
