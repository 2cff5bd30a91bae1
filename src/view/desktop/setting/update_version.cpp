/*
 * Builds the dialog that offers a new version and handles its three answers: cancel, skip this
 * version, or download. The download runs as a job while the dialog stays open, and its signals
 * drive the progress bar and finally close the dialog. Nothing is installed here: the user gets
 * the file's folder opened.
 */
#include "view/desktop/setting/update_version.h"

#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/config/update_check.h"
#include "core/logic/config/update_download.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/paths/standard_dirs.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view::UpdateVersion {

NewDialog* show(qint64 versionNumber, const QString& downloadUrl, const QString& note)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("UpdateVersion", "发现新版本🎉"), content));
    layout->addWidget(new QLabel(QCoreApplication::translate("UpdateVersion", "本次更新内容如下:"), content));
    auto* notes = new QLabel(note, content);
    notes->setObjectName(QStringLiteral("UpdateNote"));
    notes->setWordWrap(true);
    // The note comes from the caller, so it is shown literally; by default a label would render
    // text that looks like HTML.
    notes->setTextFormat(Qt::PlainText);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(notes);
    auto* progress = new QProgressBar(content);
    progress->setObjectName(QStringLiteral("UpdateProgress"));
    progress->hide();
    layout->addWidget(progress);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("UpdateVersion", "取消"), content);
    cancel->setProperty("text-button", true);
    auto* skip = new QPushButton(QCoreApplication::translate("UpdateVersion", "跳过"), content);
    skip->setObjectName(QStringLiteral("UpdateSkip"));
    skip->setProperty("text-button", true);
    auto* download = new QPushButton(QCoreApplication::translate("UpdateVersion", "下载"), content);
    download->setObjectName(QStringLiteral("UpdateDownload"));
    download->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(skip);
    row->addWidget(download);
    layout->addLayout(row);
    NewDialog* dialog = showNewDialog(false, content, 480, 24);
    dialog->setObjectName(QStringLiteral("UpdateVersionDialog"));
    download->setFocus();

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Stores the skipped version number. The dialog closes even if that fails, and the toast tells
    // why.
    QObject::connect(skip, &QPushButton::clicked, dialog, [dialog, versionNumber] {
        const core::StoreStatus status = core::ActiveStatusServiceLogic::instance().updateSkipVersion(versionNumber);
        if (!status.ok())
            showToastFlat(QCoreApplication::translate("UpdateVersion", "保存失败"), status.error(), ToastKind::Error);
        dialog->accept();
    });
    // Copies every captured value, since the URL parameter is a reference that need not outlive
    // show().
    QObject::connect(download, &QPushButton::clicked, dialog, [=] {
        const QString folder = platform::StandardDirs::downloadsDir();
        const QString target = QDir(folder).filePath(core::UpdateCheck::fileName(versionNumber, downloadUrl));
        auto* job = new core::UpdateDownload(QUrl(downloadUrl), target, dialog);
        // Prevents a second job for the same target and a skip during the download. Cancel stays
        // enabled as the way to stop.
        download->setEnabled(false);
        skip->setEnabled(false);
        progress->show();
        // An empty range makes the bar show a busy animation until a total size is known.
        progress->setRange(0, 0);
        // Closing the dialog stops the download (the job is its child).
        QObject::connect(job, &core::UpdateDownload::progress, progress, [progress](qint64 received, qint64 total) {
            // A total of zero or less means an unknown size, so the bar stays busy and the
            // division is avoided. Otherwise progress is scaled to thousandths, as byte counts may
            // exceed the int the bar takes: 3,000,000 of 12,000,000 gives 250.
            if (total > 0) {
                progress->setRange(0, 1000);
                progress->setValue(int(received * 1000 / total));
            }
        });
        QObject::connect(job, &core::UpdateDownload::finished, dialog, [dialog](const QString& path) {
            showToastFlat(QCoreApplication::translate("UpdateVersion", "下载完成"), QCoreApplication::translate("UpdateVersion", "新版本已保存到 %1，请自行安装").arg(path),
                          ToastKind::Success, 5000);
            // Opens the folder that holds the download, not the downloaded file.
            platform::DesktopLauncher::openFile(QFileInfo(path).absolutePath());
            dialog->accept();
        });
        // A failed download also closes the dialog, so the reason goes into a toast, which is
        // shown for 5 seconds.
        QObject::connect(job, &core::UpdateDownload::failed, dialog, [dialog](const QString& error) {
            showToastFlat(QCoreApplication::translate("UpdateVersion", "检查更新失败"), QCoreApplication::translate("UpdateVersion", "因网络原因下载新版本失败，请稍后重试（%1）").arg(error),
                          ToastKind::Warning, 5000);
            dialog->reject();
        });
    });
    return dialog;
}

} // namespace orvane::view::UpdateVersion
