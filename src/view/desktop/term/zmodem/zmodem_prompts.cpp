/*
 * Turns the questions of a session's file transfer into file dialogs. watchZmodem attaches a
 * SessionZmodem to the session and routes both of its request signals to ask, which opens one
 * picker per question and hands the result back through choose or cancel.
 */
#include "view/desktop/term/zmodem/zmodem_prompts.h"

#include "core/session/session_zmodem.h"
#include "core/session/term_model.h"
#include "platform/paths/standard_dirs.h"
#include "view/common/widget/toast.h"

#include <QFileDialog>
#include <QPointer>
#include <QCoreApplication>

namespace orvane::view {

namespace {

void ask(core::ZmodemQuestion* question)
{
    const bool folder = question->kind() == core::ZmodemQuestion::Kind::Folder;
    auto* dialog = new QFileDialog(toastHost());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("ZmodemPicker"));
    if (folder) {
        dialog->setWindowTitle(QCoreApplication::translate("ZmodemPrompts", "保存 %1 到…").arg(question->offeredName()));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setWindowTitle(QCoreApplication::translate("ZmodemPrompts", "选择要发送的文件"));
        dialog->setFileMode(QFileDialog::ExistingFiles);
    }
    dialog->setDirectory(platform::StandardDirs::downloadsDir());
    // The question may be destroyed while the picker is open, so the handlers hold a guarded
    // pointer and test it first.
    QPointer<core::ZmodemQuestion> guard = question;
    QObject::connect(dialog, &QFileDialog::accepted, dialog, [dialog, guard] {
        if (guard)
            guard->choose(dialog->selectedFiles());
    });
    // When the question's destruction causes the rejection, Qt has already cleared guard, so
    // cancel is not called on a dying object.
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [guard] {
        if (guard)
            guard->cancel();
    });
    // The transfer ended meanwhile (aborted, connection lost): the picker goes too.
    QObject::connect(question, &QObject::destroyed, dialog, &QFileDialog::reject);
    // open() returns at once; the answer arrives later through the signals connected above.
    dialog->open();
}

} // namespace

void watchZmodem(core::TermModel* session)
{
    core::SessionZmodem* zmodem = core::SessionZmodem::attach(session);
    QObject::connect(zmodem, &core::SessionZmodem::folderWanted, zmodem, &ask);
    QObject::connect(zmodem, &core::SessionZmodem::filesWanted, zmodem, &ask);
}

} // namespace orvane::view
