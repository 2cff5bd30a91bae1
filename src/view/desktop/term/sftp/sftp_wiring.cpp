/*
 * Connects the SFTP browser, the remote files being edited and the transfer queue to what the user
 * sees: editors, message boxes, toasts and the status bar. An edit request travels from
 * SftpWidget's handler into EditedFiles, whose callback either passes the file to show() or raises
 * a toast. Conflicts and failed uploads come back as signals of the same EditedFiles object, and
 * the status bar menu reads its list to show a file again. Transfers are only listened to here:
 * their signals become toasts and, after an upload, a reload of the listing.
 */
#include "view/desktop/term/sftp/sftp_wiring.h"

#include "core/session/sftp/remote_path.h"
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_tasks.h"
#include "core/session/term_model.h"
#include "core/session/sftp/edited_files.h"
#include "platform/codec/encoding_table.h"
#include "platform/desktop/desktop_launcher.h"
#include "view/common/icons/icons.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/monitor/status_bar_entries.h"
#include "view/desktop/term/sftp/sftp_dialogs.h"
#include "view/desktop/term/sftp/term_editor.h"
#include "view/desktop/term/sftp/sftp_widget.h"
#include "view/desktop/term/term_page_slots.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QCoreApplication>

namespace orvane::view {

using core::TransferTask;
using core::TransferTasks;

namespace {

using core::EditedFile;
using core::EditedFiles;

// Gives the encoding of the host the file came from, for TermEditor to decode the local copy with.
// A file whose session is null yields an empty name, so callers need no check of their own.
QByteArray hostCodecOf(const EditedFile* file)
{
    return file->session ? platform::EncodingTable::codecFor(file->session->host().encoding) : QByteArray();
}

// True for a copy that would run when handed to the desktop: the exec bit on
// the server, a program (ELF) or script, a desktop entry.
bool wouldRun(const EditedFile* file)
{
    // Four bytes are enough for both signatures tested below. A copy that cannot be opened leaves
    // `head` empty, and then only the mode and the file name decide.
    QFile copy(file->localPath);
    const QByteArray head = copy.open(QIODevice::ReadOnly) ? copy.read(4) : QByteArray();
    // 0111 covers the exec bits of owner, group and others: 0755 & 0111 is 0111, so it counts,
    // while 0644 & 0111 is 0. The literal is split after \x7f because E is a hex digit and would
    // otherwise be read as part of the escape.
    return (file->remoteMode & 0111) != 0 || head.startsWith("\x7f" "ELF") || head.startsWith("#!")
        || file->localPath.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}

// Runs both when a file has just been opened and when it is picked again from the status bar menu,
// so the choice between editor and desktop is made anew each time. A file opened for the desktop
// still lands in the built-in editor if wouldRun() says so.
void show(EditedFile* file)
{
    if (file->builtIn) {
        TermEditor::open(file->localPath, hostCodecOf(file));
        return;
    }
    if (wouldRun(file)) {
        // Never handed to the desktop, which might run it.
        showToastFlat(QCoreApplication::translate("SftpWiring", "提示"), QCoreApplication::translate("SftpWiring", "可执行的文件只在内置编辑器中打开"),
                      ToastKind::Information);
        TermEditor::open(file->localPath, hostCodecOf(file));
        return;
    }
    // The launcher reports by its return value: an empty string means there is nothing to tell the
    // user.
    const QString error = platform::DesktopLauncher::openFile(file->localPath);
    if (!error.isEmpty())
        showToastFlat(QCoreApplication::translate("SftpWiring", "打开失败"), error, ToastKind::Error);
}

// Blocks in exec() until a button is chosen, then calls `answer` exactly once with the matching
// choice.
void askAboutConflict(EditedFile* file, const std::function<void(core::EditConflictChoice)>& answer)
{
    QMessageBox box(toastHost());
    box.setIcon(QMessageBox::Warning);
    // The text holds a path from the server. Under Qt's automatic format, a name containing tags
    // could be rendered as rich text instead of being shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(QCoreApplication::translate("SftpWiring", "文件已被修改"));
    box.setText(QCoreApplication::translate("SftpWiring", "服务器上的文件在打开后已被修改：") + core::RemotePath::display(file->serverPath));
    QPushButton* overwrite = box.addButton(QCoreApplication::translate("SftpWiring", "覆盖"), QMessageBox::DestructiveRole);
    QPushButton* copy = box.addButton(QCoreApplication::translate("SftpWiring", "另存副本"), QMessageBox::AcceptRole);
    QPushButton* theirs = box.addButton(QCoreApplication::translate("SftpWiring", "保留服务器版本"), QMessageBox::RejectRole);
    // Enter therefore saves a copy. Escape or closing the box counts as the server's version,
    // because Qt takes the single button with RejectRole as the escape button.
    box.setDefaultButton(copy);
    box.exec();
    if (box.clickedButton() == overwrite)
        answer(core::EditConflictChoice::Overwrite);
    else if (box.clickedButton() == theirs)
        answer(core::EditConflictChoice::KeepTheirs);
    else
        answer(core::EditConflictChoice::SaveCopy);
}

void wireEditing()
{
    EditedFiles& edited = EditedFiles::instance();
    SftpWidget::setEditHandler([](core::TermModel* session, const QByteArray& remotePath, bool builtIn) {
        // The callback must look at `error` before it touches `file`; only the None case uses the
        // file. `message` is shown for NotRegular and Failed, while TooLarge has a fixed text.
        EditedFiles::instance().open(session, remotePath, builtIn,
                                     [](EditedFile* file, EditedFiles::OpenError error, const QString& message) {
                                         switch (error) {
                                         case EditedFiles::OpenError::None:
                                             show(file);
                                             return;
                                         case EditedFiles::OpenError::TooLarge:
                                             showToastFlat(QCoreApplication::translate("SftpWiring", "提示"),
                                                           QCoreApplication::translate("SftpWiring", "文件内容大于10M，请下载后打开"),
                                                           ToastKind::Warning);
                                             return;
                                         case EditedFiles::OpenError::NotRegular:
                                         case EditedFiles::OpenError::Failed:
                                             showToastFlat(QCoreApplication::translate("SftpWiring", "打开失败"), message, ToastKind::Error);
                                             return;
                                         }
                                     });
    });
    // The timer has `file` as its context object: if the file is destroyed before the timer fires,
    // no box appears and `answer` is not called.
    QObject::connect(&edited, &EditedFiles::conflicted, &edited,
                     [](EditedFile* file, std::function<void(core::EditConflictChoice)> answer) {
                         // Asked after this event, so the watcher's pass returns first.
                         QTimer::singleShot(0, file, [file, answer] { askAboutConflict(file, answer); });
                     });
    QObject::connect(&edited, &EditedFiles::uploadFailed, &edited, [](EditedFile* file, const QString& error) {
        showToastFlat(QCoreApplication::translate("SftpWiring", "上传失败"), QFileInfo(file->localPath).fileName() + QStringLiteral(": ") + error,
                      ToastKind::Error);
    });
    // The entry gets a click handler and a function for its text. Both ignore the session they are
    // passed and read EditedFiles directly, so the menu is the same whichever terminal is in
    // front.
    StatusBarEntries::registerAction(
        StatusBarEntry::Editor,
        {[](core::TermModel*, QWidget* bar) {
             const QList<EditedFile*> files = EditedFiles::instance().files.items();
             if (files.isEmpty())
                 return;
             QMenu menu(bar);
             const QColor color = bar->palette().color(QPalette::Text);
             // The icon tells how the file was opened: "edit" for the built-in editor, "monitor"
             // for the desktop.
             for (EditedFile* file : files) {
                 QAction* action = menu.addAction(Icons::icon(file->builtIn ? QStringLiteral("edit") : QStringLiteral("monitor"), color, 18),
                                                  QFileInfo(file->localPath).fileName());
                 action->setToolTip(core::RemotePath::display(file->serverPath));
                 // `file` is the connection's context, so an entry whose file is destroyed while
                 // the menu is open does nothing when clicked.
                 QObject::connect(action, &QAction::triggered, file, [file] { show(file); });
             }
             // Asks for the menu's top left corner 80 pixels above the pointer, which sits on the
             // status bar.
             menu.exec(QCursor::pos() - QPoint(0, 80));
         },
         {},
         [](core::TermModel*) {
             return EditedFiles::instance().files.isEmpty() ? QCoreApplication::translate("SftpWiring", "当前暂无文件在编辑")
                                                            : QCoreApplication::translate("SftpWiring", "文本编辑器");
         }});
}

} // namespace

// The connections below are made to lambdas, which Qt cannot recognise as duplicates. A second
// call would show each toast twice.
void wireSftp()
{
    wireEditing();
    TermPageSlots::setPanelView(PanelView::Sftp,
                                [](core::TermModel* session, QWidget* parent) { return new SftpWidget(session, parent); });
    TransferTasks& tasks = TransferTasks::instance();
    QObject::connect(&tasks, &TransferTasks::taskFinished, &tasks, [](TransferTask* task) {
        if (task->direction() == core::TransferDirection::Upload) {
            // The listing that shows the new entry is reloaded.
            core::SessionFiles* files = core::SessionFiles::of(task->session());
            // Only a listing of the directory that received the entry is reloaded. After an upload
            // to /srv/a.txt, a browser showing /srv reloads, while one that has moved on to /home
            // is left alone. The session may have no SessionFiles, hence the null test.
            if (files && files->listedPath() == core::RemotePath::parent(task->remotePath()))
                files->load(files->listedPath());
            // A folder travels as an archive, so its finish means that unpacking is done. A single
            // file gets no toast at this point.
            if (task->isFolder())
                showToastFlat(QCoreApplication::translate("SftpWiring", "解压完成"), QCoreApplication::translate("SftpWiring", "文件夹内容已恢复"), ToastKind::Success);
        }
    });
    QObject::connect(&tasks, &TransferTasks::allFinished, &tasks, [] {
        showToastFlat(QCoreApplication::translate("SftpWiring", "传输完毕"), QCoreApplication::translate("SftpWiring", "所有任务已传输完毕"), ToastKind::Success);
    });
    // Middle step of a folder upload: the archive has arrived and unpacking is still to come. The
    // closing message is the folder toast in the taskFinished handler.
    QObject::connect(&tasks, &TransferTasks::archiveSent, &tasks, [](TransferTask*) {
        showToastFlat(QCoreApplication::translate("SftpWiring", "上传成功"), QCoreApplication::translate("SftpWiring", "打包文件上传成功，准备解压..."),
                      ToastKind::Success);
    });
    QObject::connect(&tasks, &TransferTasks::taskFailed, &tasks, [](TransferTask* task) {
        // Failing to pack happens before there is anything to send, so it is shown as an error
        // with its own title and returns early. Other failures are warnings titled by direction.
        if (task->packingFailed()) {
            showToastFlat(QCoreApplication::translate("SftpWiring", "上传失败"), task->title() + QStringLiteral(": ") + task->error.value(),
                          ToastKind::Error);
            return;
        }
        const QString title = task->direction() == core::TransferDirection::Upload ? QCoreApplication::translate("SftpWiring", "文件上传失败")
                                                                                   : QCoreApplication::translate("SftpWiring", "文件下载失败");
        showToastFlat(title, task->title() + QStringLiteral(": ") + task->error.value(), ToastKind::Warning);
    });
}

} // namespace orvane::view
