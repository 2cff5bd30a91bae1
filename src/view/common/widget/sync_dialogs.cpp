/*
 * Leads the user through setting, resetting and reporting on the password used for cloud sync.
 * Asking for one runs in two steps, a notice and then an entry form, and hands the result to a
 * callback instead of returning it. The form only reports what was typed; the check for empty or
 * differing input happens after its dialog has closed. Resetting writes the stored setting
 * directly, and the outcome function turns a sync result into toasts and snack bars.
 */
#include "view/common/widget/sync_dialogs.h"

#include "core/cloud/client/cloud_sync.h"
#include "core/logic/config/settings.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace orvane::view {

namespace {

// Shared by all the dialogs here. With their padding of 24 on each side, 440 leaves 392 for the
// content, the width the text height is measured for.
constexpr int dialogWidth = 440;

/// A hidden input with an eye button that shows and hides its text.
QWidget* passwordRow(QLineEdit* edit, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callers create the edit without a parent; from here on the row owns it.
    edit->setParent(row);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumHeight(40);
    layout->addWidget(edit, 1);
    const QColor iconColor = row->palette().color(QPalette::WindowText);
    QPushButton* eye = iconButton(QStringLiteral("eye_off"), iconColor,
                                  QCoreApplication::translate("SyncPasswordDialogs", "显示密码"), row);
    // Built from the edit's own name, so the edit must be named before it is passed in:
    // SyncPasswordFirst gives SyncPasswordFirstEye.
    eye->setObjectName(edit->objectName() + QStringLiteral("Eye"));
    QObject::connect(eye, &QPushButton::clicked, edit, [edit, eye, iconColor] {
        // The echo mode is itself the toggle's state, so no separate flag can fall out of step
        // with it, and each row switches independently of the other.
        const bool show = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(Icons::icon(show ? QStringLiteral("eye") : QStringLiteral("eye_off"), iconColor, 18));
    });
    layout->addWidget(eye);
    return row;
}

// Opens the entry form and returns at once. The callback runs later, when one of the form's two
// buttons is pressed, and an empty string tells it that no password was obtained. Nothing here
// reopens the form after a failed check; asking again is up to the caller.
void showEntry(const std::function<void(const QString&)>& answer)
{
    auto* entry = new SyncPasswordEntry;
    NewDialog* dialog = showNewDialog(false, entry, dialogWidth, 24);
    dialog->setObjectName(QStringLiteral("SyncPasswordEntryDialog"));
    // Closing by an outside click or Escape would end the dialog without the signal, and the
    // callback would never run.
    dialog->setDismissible(false);
    entry->first()->setFocus();
    QObject::connect(entry, &SyncPasswordEntry::answered, dialog, [dialog, answer](const QString& a, const QString& b) {
        // Closes the form before any toast or callback. Deletion on close is deferred to the event
        // loop, so this closure and the callback it holds remain valid for the lines below.
        dialog->done(QDialog::Accepted);
        // Emptiness is tested first because two empty fields are equal and would otherwise count
        // as a match. "abc" with "" warns of empty input, "abc" with "abd" warns of a mismatch,
        // and "abc" twice is handed on. The text is not trimmed, so a single space counts as
        // input.
        if (a.isEmpty() || b.isEmpty()) {
            showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "提示"),
                          QCoreApplication::translate("SyncPasswordDialogs", "输入不能为空"), ToastKind::Warning);
            answer(QString());
        } else if (a != b) {
            showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "提示"),
                          QCoreApplication::translate("SyncPasswordDialogs", "两次密码输入不一致"), ToastKind::Warning);
            answer(QString());
        } else {
            answer(a);
        }
    });
}

// Joins the texts into one wrapped label, where an empty entry becomes a blank line. The minimum
// height is measured for the shared dialog width less a padding of 24 per side, so a caller that
// changes either must change the measurement as well, or the height will not match the wrapping.
QLabel* lines(const QStringList& texts, QWidget* parent)
{
    auto* label = new QLabel(texts.join(QLatin1Char('\n')), parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // Wrapped lines need their height before the dialog sizes its panel.
    label->setMinimumHeight(label->heightForWidth(dialogWidth - 2 * 24));
    return label;
}

QPushButton* mainButton(const QString& text, QRgb color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                         " font-weight: bold; padding: 0 16px; }")
                              .arg(AppColors::css(color), AppColors::css(AppColors::onAccent)));
    return button;
}

} // namespace

// Builds the form and reports through a single signal for both buttons. It does not close anything
// or compare the fields, so whoever shows it has to do both.
SyncPasswordEntry::SyncPasswordEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SyncPasswordEntry"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("SyncPasswordDialogs", "请设置云同步密码"), this));
    // Created without a parent, as the password row takes it over a few lines below.
    m_first = new QLineEdit;
    m_first->setObjectName(QStringLiteral("SyncPasswordFirst"));
    m_first->setPlaceholderText(QCoreApplication::translate("SyncPasswordDialogs", "请输入密码"));
    m_second = new QLineEdit;
    m_second->setObjectName(QStringLiteral("SyncPasswordSecond"));
    m_second->setPlaceholderText(QCoreApplication::translate("SyncPasswordDialogs", "请重复密码"));
    layout->addWidget(labeledField(QStringLiteral("Password"), passwordRow(m_first, this), this));
    layout->addWidget(labeledField(QStringLiteral("Password"), passwordRow(m_second, this), this));
    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QCoreApplication::translate("SyncPasswordDialogs", "取消"), this);
    m_cancel->setObjectName(QStringLiteral("SyncPasswordCancel"));
    m_cancel->setFlat(true);
    m_ok = mainButton(QCoreApplication::translate("SyncPasswordDialogs", "确定"), AppColors::primary, this);
    m_ok->setObjectName(QStringLiteral("SyncPasswordOk"));
    m_ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    // "取消" hands back nothing: the check after says the input was empty.
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit answered(QString(), QString()); });
    connect(m_ok, &QPushButton::clicked, this, [this] { emit answered(m_first->text(), m_second->text()); });
}

// Shows the notice and returns without waiting. Its button leads on to the entry form, and only
// that form calls the callback, so the caller must keep whatever the callback uses alive until
// then.
void SyncPasswordDialogs::ask(std::function<void(const QString& password)> answer)
{
    auto* notice = new QWidget;
    notice->setObjectName(QStringLiteral("SyncPasswordNotice"));
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("SyncPasswordDialogs", "重要提示"), notice));
    layout->addWidget(lines({QCoreApplication::translate("SyncPasswordDialogs", "云同步开启之前需设置同步密码:"),
                             QCoreApplication::translate("SyncPasswordDialogs", "1.该密码仅保存在本地"),
                             QCoreApplication::translate("SyncPasswordDialogs", "2.该密码用于加密您的主机数据，您的主机数据加密后才会同步云端"),
                             QCoreApplication::translate("SyncPasswordDialogs", "3.该密码请勿忘记，是您解密主机数据的唯一依据，丢失无法找回"),
                             QCoreApplication::translate("SyncPasswordDialogs", "4.主机数据通过多种加密算法进行加密，没有同步密码任何人无法获取您的主机数据"),
                             QCoreApplication::translate("SyncPasswordDialogs", "5.如您之前使用过云同步，请输入之前的云同步密码")},
                            notice));
    QPushButton* understood = mainButton(QCoreApplication::translate("SyncPasswordDialogs", "我已知晓"), AppColors::primary, notice);
    understood->setObjectName(QStringLiteral("SyncPasswordUnderstood"));
    layout->addWidget(understood, 0, Qt::AlignRight);
    NewDialog* dialog = showNewDialog(false, notice, dialogWidth, 24);
    dialog->setObjectName(QStringLiteral("SyncPasswordNoticeDialog"));
    // The button is the only way on to the form; dismissing the notice would drop the request
    // without an answer.
    dialog->setDismissible(false);
    QObject::connect(understood, &QPushButton::clicked, dialog, [dialog, answer] {
        // The notice closes first so that the two modal dialogs are not stacked. The form keeps
        // its own copy of the callback, because this closure goes away with the notice.
        dialog->done(QDialog::Accepted);
        showEntry(answer);
    });
}

// Unlike the two password dialogs, this one stays dismissible: an outside click or Escape closes
// it and leaves the stored password as it was, since the write happens only in the confirm
// button's handler.
void SyncPasswordDialogs::confirmReset()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("SyncPasswordReset"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("SyncPasswordDialogs", "重要提示"), content));
    layout->addWidget(lines({QCoreApplication::translate("SyncPasswordDialogs", "1.本功能仅用于本地同步密码输入错误导致无法解密云端同步数据时使用"),
                             QCoreApplication::translate("SyncPasswordDialogs", "2.仅清除本地的同步密码"),
                             QCoreApplication::translate("SyncPasswordDialogs", "3.不会影响任何已同步的数据"), QString(),
                             QCoreApplication::translate("SyncPasswordDialogs", "不适用于忘记同步密码的情况！")},
                            content));
    QPushButton* confirm =
        mainButton(QCoreApplication::translate("SyncPasswordDialogs", "我已知晓,确认重置"), AppColors::danger, content);
    confirm->setObjectName(QStringLiteral("SyncPasswordResetConfirm"));
    layout->addWidget(confirm, 0, Qt::AlignRight);
    NewDialog* dialog = showNewDialog(false, content, dialogWidth, 24);
    dialog->setObjectName(QStringLiteral("SyncPasswordResetDialog"));
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] {
        dialog->accept();
        // The write can fail, so success is announced only after the status has been checked; on
        // failure the store's own error text is shown instead.
        if (const core::StoreStatus status = core::Settings::set(core::Settings::synPwd, QString()); !status) {
            showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "重置失败"), status.error(), ToastKind::Error);
            return;
        }
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "已重置"),
                      QCoreApplication::translate("SyncPasswordDialogs", "本地同步密码已被重置!"), ToastKind::Success);
    });
}

// Reports in two stages. Kinds that return inside the switch give at most one message, while those
// that break also get the general snack bar at the end. The restoring flag picks the wording for
// the direction: data coming from the server, or going to it.
void SyncPasswordDialogs::showOutcome(const core::SyncResult& result, bool restoring)
{
    using K = core::SyncResult::Kind;
    switch (result.kind) {
    case K::Done:
        if (restoring)
            showSnackBar(QStringLiteral("Success  ") + QCoreApplication::translate("SyncPasswordDialogs", "同步成功"));
        else
            showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "同步完成"), QCoreApplication::translate("SyncPasswordDialogs", "全部数据已同步完成"), ToastKind::Success);
        return;
    case K::NotSignedIn:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "无法同步"), QCoreApplication::translate("SyncPasswordDialogs", "未登录，请先选择登录"), ToastKind::Warning);
        return;
    case K::NoPassword:
        return; // the password dialog has said why
    case K::Busy:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "请稍等"), QCoreApplication::translate("SyncPasswordDialogs", "另一个同步正在进行"), ToastKind::Information);
        return;
    case K::WrongPassword:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "同步失败"), QCoreApplication::translate("SyncPasswordDialogs", "信息解密失败，请检查同步密码是否正确"), ToastKind::Warning);
        break;
    // The text comes from the result itself, as it does for a failed store; the other failures
    // have fixed wording.
    case K::Refused:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "同步失败"), result.message, ToastKind::Error);
        break;
    case K::Unreachable:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "同步失败"), QCoreApplication::translate("SyncPasswordDialogs", "无法连接云服务，请稍后重试"), ToastKind::Error);
        break;
    case K::BadBackup:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "同步失败"), QCoreApplication::translate("SyncPasswordDialogs", "云端备份不完整或无法读取，本地数据未改动"), ToastKind::Error);
        break;
    case K::StoreFailed:
        showToastFlat(QCoreApplication::translate("SyncPasswordDialogs", "同步失败"), result.message, ToastKind::Error);
        break;
    }
    // Reached by the five failure kinds that break. A wrong password while restoring, for example,
    // shows the decryption warning and then "Failed to sync data from server". As the switch has
    // no default, a kind added without a case would show this line alone.
    showSnackBar(restoring ? QStringLiteral("Error  Failed to sync data from server")
                           : QStringLiteral("Error  Failed to sync data to server"));
}

} // namespace orvane::view
