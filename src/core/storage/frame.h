#pragma once

#include "core/storage/store_key.h"
#include "core/storage/store_value.h"

#include <optional>

namespace orvane::core {

/// One decoded frame of a box file: a key with its new value, or a deletion
/// of the key (no value).
struct Frame {
    StoreKey key;
    std::optional<StoreValue> value;

    bool isDeletion() const { return !value; }
};

/// Where a frame lies in a box file.
struct FrameSpan {
    qint64 offset = 0;
    qint64 length = 0;
};

} // namespace orvane::core
