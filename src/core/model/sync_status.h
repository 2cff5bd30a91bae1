#pragma once

#include <QtGlobal>

namespace orvane::core {

/// Where a record stands with the cloud, stored and exchanged as its number.
/// `local` is the only value this program writes; any other number came from
/// the cloud and is carried unchanged.
enum class SyncStatus : qint64 {
    local = 0,
};

} // namespace orvane::core
