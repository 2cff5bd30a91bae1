#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/user_model.h"
#include "core/storage/store_status.h"

#include <nlohmann/json.hpp>

namespace orvane::core {

class UserState;

/// Keeps the signed-in account (box `user`) across restarts and refreshes
/// it from the cloud service.
///
/// Created by the first asker; creating it registers `UserState`, signs in
/// with the first stored account (in key order) if there is one, and starts
/// a refresh.
///
/// The cloud client answers through `CloudClientHooks::requestUser`; until
/// it is set, a refresh does nothing.
class UserServiceLogic : public CatalogueService<UserServiceLogic, UserState> {
public:
    UserServiceLogic();

    /// True when an account is signed in.
    bool isLogin() const;
    /// Stores the account under its id and signs it in.
    StoreStatus addUser(const UserModel& user);
    /// Signs out: removes the account with the user's id, and any other
    /// stored account, so that the next start is signed out too. When the
    /// store refuses, the account stays signed in and the error is returned.
    StoreStatus deleteUser(const UserModel& user);
    /// Asks the cloud service for the account (not awaited); a successful
    /// reply is stored and signed in, anything else changes nothing.
    void fetchUser();
    /// Applies one reply of the account request. True when the account was
    /// stored and signed in.
    bool applyUserReply(const nlohmann::ordered_json& reply);

private:
    CatalogueBox m_box;
};

} // namespace orvane::core
