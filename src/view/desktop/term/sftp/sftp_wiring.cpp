#include "view/desktop/term/sftp/sftp_wiring.h"

#include "core/i18n/messages.h"
#include "core/session/sftp/remote_path.h"
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_tasks.h"
#include "core/session/term_model.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/sftp/sftp_widget.h"
#include "view/desktop/term/term_page_slots.h"

namespace orvane::view {

using core::trText;
using core::TransferTask;
using core::TransferTasks;

void wireSftp()
{
    TermPageSlots::setPanelView(PanelView::Sftp,
                                [](core::TermModel* session, QWidget* parent) { return new SftpWidget(session, parent); });
    TransferTasks& tasks = TransferTasks::instance();
    QObject::connect(&tasks, &TransferTasks::taskFinished, &tasks, [](TransferTask* task) {
        if (task->direction() == core::TransferDirection::Upload) {
            // The listing that shows the new entry is reloaded.
            core::SessionFiles* files = core::SessionFiles::of(task->session());
            if (files && files->listedPath() == core::RemotePath::parent(task->remotePath()))
                files->load(files->listedPath());
            if (task->isFolder())
                showToastFlat(trText(QStringLiteral("解压完成")), trText(QStringLiteral("文件夹内容已恢复")), ToastKind::Success);
        }
    });
    QObject::connect(&tasks, &TransferTasks::allFinished, &tasks, [](core::TermModel*) {
        showToastFlat(trText(QStringLiteral("传输完毕")), trText(QStringLiteral("所有任务已传输完毕")), ToastKind::Success);
    });
    QObject::connect(&tasks, &TransferTasks::taskFailed, &tasks, [](TransferTask* task) {
        const QString title = task->direction() == core::TransferDirection::Upload ? trText(QStringLiteral("文件上传失败"))
                                                                                   : trText(QStringLiteral("文件下载失败"));
        showToastFlat(title, task->title() + QStringLiteral(": ") + task->error.value(), ToastKind::Warning);
    });
}

} // namespace orvane::view
