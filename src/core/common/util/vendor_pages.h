#pragma once

#include "platform/registry/observable.h"

#include <QString>

namespace orvane::core {

/// The vendor's web pages that the program links to. Their addresses belong
/// with the server configuration, which sets them; until it does, each is
/// empty and the interface offers no way to that page (never a guessed
/// address).
class VendorPages {
public:
    /// The page where users report a fault and follow it ("Bug反馈").
    platform::Observable<QString> feedbackPage;
    /// The service agreement the sign-in page links to.
    platform::Observable<QString> agreementPage;

    /// The registered instance (created on first use).
    static VendorPages& instance();
};

} // namespace orvane::core
