#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/user_model.h"
#include "core/storage/store_status.h"

#include "api/account.h"

namespace orvane::core {

class UserState;

/// Keeps the signed-in account (box `user`) across restarts and refreshes
/// it from the cloud service.
///
/// Created by the first asker; creating it registers `UserState`, signs in
/// with the first stored account (in key order) if there is one, and starts
/// a refresh.
///
/// The refresh goes through the installed `CloudService`; without one, it
/// does nothing.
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
    /// Stores and signs in the account of a successful refresh. True when
    /// the account was stored.
    bool applyUserRecord(const api::UserRecord& record);

private:
    CatalogueBox m_box;
};

} // namespace orvane::core
