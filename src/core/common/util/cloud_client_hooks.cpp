/*
 * Looks up the shared hooks object in the registry on each call.
 */
#include "core/common/util/cloud_client_hooks.h"

#include "platform/registry/registry.h"

namespace orvane::core {

CloudClientHooks& CloudClientHooks::instance()
{
    return platform::Registry::instance().get<CloudClientHooks>();
}

} // namespace orvane::core
