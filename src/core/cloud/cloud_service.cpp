/*
 * Holds one process-wide pointer that install() replaces and current() returns, null until first
 * set.
 */
#include "core/cloud/cloud_service.h"

namespace orvane::core {

namespace {
CloudService* installed = nullptr;
} // namespace

CloudService* CloudService::current()
{
    return installed;
}

void CloudService::install(CloudService* service)
{
    installed = service;
}

} // namespace orvane::core
