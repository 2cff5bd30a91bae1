#pragma once

#include "api/release_info.h"
#include "platform/registry/observable.h"

namespace orvane::view {

/// A community group of the settings page (its name above a picture) and a
/// partner (logo, name, description, web page), as the cloud sends them.
using QRCodeModel = api::GroupQrcode;
using Friend = api::Friend;

/// The lists the settings page shows from the cloud: empty until its
/// server answered.
class ConfigsState {
public:
    platform::ObservableList<QRCodeModel> qrCodes;
    platform::ObservableList<Friend> friends;
};

} // namespace orvane::view
