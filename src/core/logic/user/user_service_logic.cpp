#include "core/logic/user/user_service_logic.h"

#include "core/cloud/cloud_service.h"
#include "core/common/util/common_util.h"
#include "core/logic/user/user_state.h"
#include "core/model/record_format_error.h"
#include "core/storage/box_names.h"

#include <QJsonDocument>

#include <nlohmann/json.hpp>

namespace orvane::core {

UserServiceLogic::UserServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::user))
{
    const QList<UserModel> stored = m_box.values<UserModel>();
    // With nothing stored there is no account to refresh, so no request is made.
    if (stored.isEmpty())
        return;
    m_state.currentUser.set(stored.first());
    fetchUser();
}

bool UserServiceLogic::isLogin() const
{
    return m_state.currentUser.value().has_value();
}

StoreStatus UserServiceLogic::addUser(const UserModel& user)
{
    return whenStored(m_box.save(user), [this, &user] { m_state.currentUser.set(user); });
}

StoreStatus UserServiceLogic::deleteUser(const UserModel& user)
{
    QString error;
    const std::shared_ptr<Box> box = m_box.box(&error);
    if (!box)
        return StoreStatus::failure(error);
    // Signing out forgets every stored account, not only this one: a refresh
    // may have left a second one beside it, and the next start would sign in
    // with that one.
    QList<StoreKey> keys = box->keys();
    keys.append(StoreKey(user.storeKey()));
    return whenStored(box->deleteAll(keys), [this] { m_state.currentUser.set(std::nullopt); });
}

void UserServiceLogic::fetchUser()
{
    CloudService* cloud = CloudService::current();
    if (!cloud)
        return;
    // An answer for a sign-in that has ended meanwhile (signed out, or
    // signed in again) must not bring the account back.
    const auto& asked = m_state.currentUser.value();
    const std::optional<QString> token = asked ? asked->token : std::nullopt;
    cloud->fetchUser(nullptr, [this, token](const CloudAnswer<api::UserRecord>& answer) {
        const auto& now = m_state.currentUser.value();
        if (answer.ok() && now && now->token == token)
            applyUserRecord(*answer.data);
    });
}

bool UserServiceLogic::applyUserRecord(const api::UserRecord& record)
{
    UserModel user;
    try {
        const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
        user = UserModel::fromJson(nlohmann::ordered_json::parse(text.toStdString()));
    } catch (const std::exception& e) {
        printConsole(QStringLiteral("The account reply cannot be read: ") + QString::fromUtf8(e.what()));
        return false;
    }
    StoreStatus status = addUser(user);
    if (!status)
        printConsole(QStringLiteral("The refreshed account was not stored: ") + status.error());
    return status.ok();
}

} // namespace orvane::core
