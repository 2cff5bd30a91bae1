/*
 * Hands out the VendorPages instance kept by the platform registry.
 */
#include "core/common/util/vendor_pages.h"

#include "platform/registry/registry.h"

namespace orvane::core {

VendorPages& VendorPages::instance()
{
    return platform::Registry::instance().get<VendorPages>();
}

} // namespace orvane::core
