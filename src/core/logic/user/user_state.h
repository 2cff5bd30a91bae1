#pragma once

#include "core/model/user_model.h"
#include "platform/registry/observable.h"

#include <optional>

namespace orvane::core {

/// The signed-in account.
class UserState {
public:
    /// The account; absent means signed out.
    platform::Observable<std::optional<UserModel>> currentUser;
};

} // namespace orvane::core
