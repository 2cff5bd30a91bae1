/*
 * Hands out the one shared AppObservables object, kept by the registry.
 */
#include "core/common/app_observables.h"

#include "platform/registry/registry.h"

namespace orvane::core {

AppObservables& AppObservables::instance()
{
    return platform::Registry::instance().get<AppObservables>();
}

} // namespace orvane::core
