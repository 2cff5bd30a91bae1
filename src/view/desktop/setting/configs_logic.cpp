/*
 * Carries out the settings page's actions that reach beyond a single row: the background, the
 * lists from the cloud and the update check. Background changes are stored and then set on the
 * application's observables. Cloud calls go through hooks that may be unset; a reply arrives in a
 * callback, is checked, and then replaces a list in `state` or leads to a signal or a toast. The
 * callbacks hold a `QPointer`, so a reply that comes after this object is gone is dropped.
 */
#include "view/desktop/setting/configs_logic.h"

#include "core/common/app_observables.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/cloud_client_hooks.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/active_status/active_status_state.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/config/update_check.h"
#include "platform/registry/registry.h"
#include "view/common/widget/toast.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// A missing key and a value of another type both give an empty string, so one odd field does not
// cost the whole entry.
QString text(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Falls back to 0 in the same way; a fraction such as 1.5 is no integer and gives 0 too.
qint64 number(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The `data` list of a successful reply, or nothing.
const nlohmann::ordered_json* dataList(const nlohmann::ordered_json& reply)
{
    // The object test comes first because `value` throws on other kinds of JSON. A reply without
    // "success" counts as failed.
    if (!reply.is_object() || reply.value("success", false) != true)
        return nullptr;
    const auto it = reply.find("data");
    // The pointer leads into `reply`, so it may be used only while the reply exists; `requestList`
    // finishes with it inside the callback.
    return it != reply.end() && it->is_array() ? &*it : nullptr;
}

void storedOrToast(const core::StoreStatus& status)
{
    if (!status.ok())
        showToastFlat(QCoreApplication::translate("ConfigsLogic", "保存失败"), status.error(), ToastKind::Error);
}

// Sends `request` (when the cloud client is there) and fills `list` with
// the objects of a successful reply's `data`; anything else leaves it as it is.
template <class T, class Parse>
void requestList(const std::function<void(core::CloudClientHooks::ReplyHandler)>& request,
                 platform::ObservableList<T>& list, Parse parse)
{
    if (!request)
        return;
    // `list` is a member of this object's `state`, so the callback may touch it only while the
    // object exists.
    QPointer<ConfigsLogic> alive(&ConfigsLogic::instance());
    request([alive, &list, parse](const nlohmann::ordered_json& reply) {
        const nlohmann::ordered_json* items = dataList(reply);
        if (!alive || !items)
            return;
        // Entries are gathered apart and assigned together, so the old list stays until the new
        // one is ready. Entries that are not objects are left out: of three with one null, two
        // remain.
        QList<T> parsed;
        for (const auto& item : *items) {
            if (item.is_object())
                parsed.append(parse(item));
        }
        list.assign(parsed);
    });
}

} // namespace

ConfigsLogic& ConfigsLogic::instance()
{
    return platform::Registry::instance().get<ConfigsLogic>();
}

void ConfigsLogic::setBackGroundImage(const QString& path)
{
    // A failed save brings a toast but does not stop the change: the observable is set either way.
    storedOrToast(core::Settings::set(core::Settings::backgroundImage, path));
    core::AppObservables::instance().backGroundImg.set(path);
    // With the opacity at 0, choosing an image raises it to 80; at 30 it stays 30. An empty path
    // never raises it.
    if (!path.isEmpty() && core::AppObservables::instance().backGroundOpa.value() == 0)
        setBackGroundOpa(80);
}

void ConfigsLogic::setBackGroundOpa(int percent)
{
    // Clamped before use, so the store, the observable and the theme get the same number: 130
    // becomes 100 and -5 becomes 0.
    percent = std::clamp(percent, 0, 100);
    storedOrToast(core::Settings::set(core::Settings::backgroundOpa, qint64(percent)));
    core::AppObservables::instance().backGroundOpa.set(percent);
    core::ThemeColorController::instance().updateBackgroundOpacityPercent(percent);
}

void ConfigsLogic::getQRCodes()
{
    requestList<QRCodeModel>(core::CloudClientHooks::instance().requestGroupQrcodes, state.qrCodes,
                             [](const nlohmann::ordered_json& item) {
                                 return QRCodeModel{number(item, "id"), text(item, "name"), text(item, "url"),
                                                    number(item, "type"), number(item, "state")};
                             });
}

void ConfigsLogic::getFriendsLogo()
{
    requestList<Friend>(core::CloudClientHooks::instance().requestFriends, state.friends,
                        [](const nlohmann::ordered_json& item) {
                            return Friend{number(item, "id"),       text(item, "name"),     text(item, "description"),
                                          text(item, "svgBlack"),   text(item, "svgWhite"), text(item, "url"),
                                          number(item, "state"),    number(item, "sort")};
                        });
}

void ConfigsLogic::checkUpdate(bool manual)
{
    const auto& request = core::CloudClientHooks::instance().requestNewVersion;
    // Without a hook there is nobody to ask; only a check the user started says so.
    if (!request) {
        if (manual)
            showToastFlat(QCoreApplication::translate("ConfigsLogic", "检查更新失败"), QCoreApplication::translate("ConfigsLogic", "未连接更新服务器"), ToastKind::Warning);
        return;
    }
    QPointer<ConfigsLogic> self(this);
    request([self, manual](const nlohmann::ordered_json& reply) {
        if (!self)
            return;
        const auto& status = core::ActiveStatusServiceLogic::instance().state().status.value();
        // Without a status or a skipped version this is 0, the value handed to `decide` for
        // nothing skipped.
        const qint64 skipped = status ? status->skipVersion.value_or(0) : 0;
        const core::UpdateCheck check = core::UpdateCheck::decide(reply, skipped);
        switch (check.verdict) {
        case core::UpdateCheck::Verdict::Offer:
            // Emitted for automatic and manual checks alike, whereas the toasts below depend on
            // `manual`.
            emit self->updateOffered(check.versionNumber, check.downloadUrl, check.note);
            break;
        case core::UpdateCheck::Verdict::Latest:
            if (manual)
                showToastFlat(QCoreApplication::translate("ConfigsLogic", "检查更新成功"), QCoreApplication::translate("ConfigsLogic", "当前已是最新版本"), ToastKind::Success);
            break;
        case core::UpdateCheck::Verdict::Refused:
            if (manual)
                showToastFlat(QCoreApplication::translate("ConfigsLogic", "检查更新失败"), QCoreApplication::translate("ConfigsLogic", "新版本的下载地址不是 https 地址，已拒绝"),
                              ToastKind::Warning);
            break;
        case core::UpdateCheck::Verdict::Skipped:
        case core::UpdateCheck::Verdict::NoAnswer:
            break;
        }
    });
}

} // namespace orvane::view
