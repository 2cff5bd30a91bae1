#include "view/desktop/login/cloud_wiring.h"

#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/logic/config/settings.h"
#include "core/logic/user/user_service_logic.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/sync_dialogs.h"
#include "view/common/widget/toast.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/login/account_pages.h"
#include "view/desktop/login/user_info.h"
#include "view/desktop/menu/menu_logic.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace orvane::view {

namespace {

/// Uploads the backup before the window closes, for at most
/// `quitUploadLimitMs`, with a card saying what the window waits for.
void uploadBeforeQuit(std::function<void()> done)
{
    const QString password = core::Settings::get(core::Settings::synPwd);
    // Quitting never asks for a new sync password: without one, nothing to do.
    if (!core::UserServiceLogic::instance().isLogin() || password.isEmpty()) {
        done();
        return;
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("QuitUpload"));
    auto* layout = new QVBoxLayout(content);
    auto* label = new QLabel(QCoreApplication::translate("CloudWiring", "正在把加密备份上传到云端，最多等待 %1 秒后退出…")
                                 .arg(quitUploadLimitMs / 1000),
                             content);
    label->setWordWrap(true);
    layout->addWidget(label);
    NewDialog* dialog = showNewDialog(false, content, 360, 24);
    dialog->setObjectName(QStringLiteral("QuitUploadDialog"));
    dialog->setDismissible(false);
    auto finished = std::make_shared<bool>(false);
    QPointer<NewDialog> card(dialog);
    auto end = [finished, card, done] {
        if (*finished)
            return;
        *finished = true;
        if (card)
            card->done(QDialog::Accepted);
        done();
    };
    QTimer::singleShot(quitUploadLimitMs, dialog, end);
    core::CloudSync::instance().backup([end](const core::SyncResult&) { end(); }, password);
}

} // namespace

void wireCloud()
{
    IndexLogic::instance().registerPage(QStringLiteral("/login"), [] { return new LoginPage; });
    MenuLogic::instance().openAccount = [] { UserInfo::show(); };

    core::CloudClient& client = core::CloudClient::instance();
    QObject::connect(&client.http(), &core::HttpService::notSignedIn, &client, [] {
        showToastFlat(QCoreApplication::translate("CloudWiring", "操作失败"),
                      QCoreApplication::translate("CloudWiring", "未登录，请先进行登录"), ToastKind::Error);
        MenuLogic::instance().go(QStringLiteral("login"), QStringLiteral("/login"));
    });

    core::CloudSync& sync = core::CloudSync::instance();
    sync.setPasswordAsker([](std::function<void(const QString&)> answer) { SyncPasswordDialogs::ask(std::move(answer)); });
    QObject::connect(&sync, &core::CloudSync::autoSyncStarted, &sync, [] {
        showToastFlat(QCoreApplication::translate("CloudWiring", "同步中"),
                      QCoreApplication::translate("CloudWiring", "数据同步中，请稍等"), ToastKind::Information);
    });
    QObject::connect(&sync, &core::CloudSync::autoSyncFinished, &sync,
                     [](const core::SyncResult& result) { SyncPasswordDialogs::showOutcome(result, false); });

    HomeLogic::instance().uploadBackup = uploadBeforeQuit;
}

} // namespace orvane::view
