/*
 * Applies the background settings and asks the cloud for the settings page's lists and the newest
 * version. A background change is stored first and then published through observables, and a
 * failed store is reported without stopping the change from showing. Cloud answers arrive in
 * callbacks that fill `state` or decide on an update; with no cloud service the list requests end
 * quietly.
 */
#include "view/desktop/setting/configs_logic.h"

#include "core/common/app_observables.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/cloud/cloud_service.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/active_status/active_status_state.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/config/update_check.h"
#include "platform/registry/registry.h"
#include "view/common/widget/toast.h"

#include <QPointer>
#include <QCoreApplication>

namespace orvane::view {

namespace {

void storedOrToast(const core::StoreStatus& status)
{
    if (!status.ok())
        showToastFlat(QCoreApplication::translate("ConfigsLogic", "保存失败"), status.error(), ToastKind::Error);
}

} // namespace

ConfigsLogic& ConfigsLogic::instance()
{
    return platform::Registry::instance().get<ConfigsLogic>();
}

// The opacity is looked at after the image is published. Choosing an image at opacity 0 raises it
// to 80, at 30 it stays 30, and an empty path leaves it alone.
void ConfigsLogic::setBackGroundImage(const QString& path)
{
    storedOrToast(core::Settings::set(core::Settings::backgroundImage, path));
    core::AppObservables::instance().backGroundImg.set(path);
    if (!path.isEmpty() && core::AppObservables::instance().backGroundOpa.value() == 0)
        setBackGroundOpa(80);
}

void ConfigsLogic::setBackGroundOpa(int percent)
{
    // Clamped before use, so the store, the observable and the theme controller get the same
    // value: 150 becomes 100 and -5 becomes 0.
    percent = std::clamp(percent, 0, 100);
    storedOrToast(core::Settings::set(core::Settings::backgroundOpa, qint64(percent)));
    core::AppObservables::instance().backGroundOpa.set(percent);
    core::ThemeColorController::instance().updateBackgroundOpacityPercent(percent);
}

void ConfigsLogic::getQRCodes()
{
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud)
        return;
    cloud->communityGroups(this, [this](const core::CloudAnswer<QList<api::GroupQrcode>>& answer) {
        // A failed answer leaves the list as it was, so entries from an earlier request stay
        // visible.
        if (!answer.ok())
            return;
        state.qrCodes.assign(*answer.data);
    });
}

void ConfigsLogic::getFriendsLogo()
{
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud)
        return;
    cloud->partners(this, [this](const core::CloudAnswer<QList<api::Friend>>& answer) {
        if (!answer.ok())
            return;
        state.friends.assign(*answer.data);
    });
}

void ConfigsLogic::checkUpdate(bool manual)
{
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud) {
        if (manual)
            showToastFlat(QCoreApplication::translate("ConfigsLogic", "检查更新失败"), QCoreApplication::translate("ConfigsLogic", "未连接更新服务器"), ToastKind::Warning);
        return;
    }
    // The answer may come after this object is gone; the guarded pointer is then null and the
    // callback returns before touching any member.
    QPointer<ConfigsLogic> self(this);
    cloud->newestVersion(this, [self, manual](const core::CloudAnswer<api::VersionInfo>& answer) {
        if (!self)
            return;
        const auto& status = core::ActiveStatusServiceLogic::instance().state().status.value();
        // A missing status or a status without a skipped version both count as 0.
        const qint64 skipped = status ? status->skipVersion.value_or(0) : 0;
        // A failed answer is passed on as "no version", so one decision covers failure and success
        // alike.
        const core::UpdateCheck check = core::UpdateCheck::decide(answer.ok() ? answer.data : std::nullopt, skipped);
        switch (check.verdict) {
        case core::UpdateCheck::Verdict::Offer:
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
