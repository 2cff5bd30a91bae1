/*
 * Maps the account to store fields and back. The password and both tokens go through writeSecret
 * and optionalSecret, the rest through plain calls. Only status is required on reading, so an
 * account with few details still loads.
 */
#include "core/model/adapters/user_model_adapter.h"

namespace orvane::core {

// Field numbers run from 1 to 14 and skip 12.
void UserModelAdapter::write(const UserModel& u, FieldWriter& w)
{
    w.write(1, u.id);
    w.write(2, u.name);
    // The label passed here matches the one given to optionalSecret in read, as it does for both
    // tokens; change them together.
    w.writeSecret(3, u.pwd, "pwd");
    w.write(4, u.email);
    w.write(5, u.createAt);
    w.write(6, u.regIp);
    w.write(7, u.source);
    w.write(8, u.personId);
    w.writeSecret(9, u.shareToken, "shareToken");
    w.writeSecret(10, u.token, "token");
    w.write(11, u.status);
    w.write(13, u.isFriend);
    w.write(14, u.promotionCode);
}

UserModel UserModelAdapter::read(FieldReader& r)
{
    UserModel u;
    u.id = r.optionalText(1, "id");
    u.name = r.optionalText(2, "name");
    u.pwd = r.optionalSecret(3, "pwd");
    u.email = r.optionalText(4, "email");
    u.createAt = r.optionalText(5, "createAt");
    u.regIp = r.optionalText(6, "regIp");
    u.source = r.optionalText(7, "source");
    u.personId = r.optionalText(8, "personId");
    u.shareToken = r.optionalSecret(9, "shareToken");
    u.token = r.optionalSecret(10, "token");
    u.status = r.integer(11, "status");
    // The label differs from the member's name, but write records this field by number 13 alone.
    u.isFriend = r.optionalBool(13, "friend");
    u.promotionCode = r.optionalText(14, "promotionCode");
    return u;
}

} // namespace orvane::core
