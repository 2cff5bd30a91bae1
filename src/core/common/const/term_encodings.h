#pragma once

#include "platform/registry/observable.h"

#include <QString>

namespace orvane::core {

/// The character encodings a host can be given, as the host editor lists
/// them and a host's `encoding` field stores them: "utf-8" first, then the
/// 27 legacy encodings (the codec behind each name is `EncodingTable`'s).
class TermEncodings {
public:
    TermEncodings();

    /// The 28 names in their fixed order.
    platform::ObservableList<QString> encodings;

    /// The registered instance (created on first use).
    static TermEncodings& instance();
};

} // namespace orvane::core
