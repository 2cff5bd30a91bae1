#pragma once

#include "core/model/active_status_model.h"
#include "platform/registry/observable.h"

#include <optional>

namespace orvane::core {

/// Which notice the user dismissed and which update version was skipped.
class ActiveStatusState {
public:
    /// The stored status record once loaded.
    platform::Observable<std::optional<ActiveStatusModel>> status;
};

} // namespace orvane::core
