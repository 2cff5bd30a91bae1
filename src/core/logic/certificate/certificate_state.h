#pragma once

#include "core/model/certificate_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The stored private keys as the screens see them.
class CertificateState {
public:
    /// Every key of the box, in key order.
    platform::ObservableList<CertificateModel> certificates;
};

} // namespace orvane::core
