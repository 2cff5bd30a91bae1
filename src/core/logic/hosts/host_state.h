#pragma once

#include "core/model/host_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The host catalogue as the screens see it.
class HostState {
public:
    /// Every host of the box, in key order (the ids in code-unit order).
    platform::ObservableList<HostModel> hosts;
};

} // namespace orvane::core
