#pragma once

#include "core/model/highlight_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The terminal highlight rules.
class HighlightState {
public:
    /// Every rule of the box, in key order (the rules' id).
    platform::ObservableList<HighlightModel> highlights;
};

} // namespace orvane::core
