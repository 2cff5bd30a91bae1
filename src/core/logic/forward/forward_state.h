#pragma once

#include "core/model/forward_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The saved port-forwarding rules of all hosts.
class ForwardState {
public:
    /// Every rule of the box, in key order (the rules' uuid).
    platform::ObservableList<ForwardModel> forwards;
};

} // namespace orvane::core
