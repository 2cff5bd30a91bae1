/*
 * Lists the backups stored in the cloud and lets the user restore or delete one. Building the
 * widget starts a request; its answer fills m_backups, and showBackups() turns that list into
 * cards, or into a status text when it is empty. A restore is handed to CloudSync, whose current
 * step is mirrored in the progress label. A delete goes through a confirmation dialog and, when it
 * succeeds, requests the whole list again, so the cards follow the server's answer and not a local
 * guess.
 */
#include "view/desktop/hosts/cloud/cloud_download.h"

#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/sync_dialogs.h"
#include "view/common/widget/toast.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::view {

namespace {

// Gives the user text for a sync step. An empty result means there is nothing to report, and the
// progress label is hidden for it. The switch has no default, so a compiler can warn about a step
// that is not handled; the last return covers values outside the enum.
QString stepText(core::SyncStep step)
{
    switch (step) {
    case core::SyncStep::Idle:
        return {};
    case core::SyncStep::Checking:
        return QCoreApplication::translate("CloudDownload", "正在确认账户…");
    case core::SyncStep::Packing:
        return QCoreApplication::translate("CloudDownload", "正在加密数据…");
    case core::SyncStep::Uploading:
        return QCoreApplication::translate("CloudDownload", "正在上传…");
    case core::SyncStep::Downloading:
        return QCoreApplication::translate("CloudDownload", "正在下载备份…");
    case core::SyncStep::Unpacking:
        return QCoreApplication::translate("CloudDownload", "正在解密并检查备份…");
    case core::SyncStep::Applying:
        return QCoreApplication::translate("CloudDownload", "正在写入本地数据…");
    }
    return {};
}

QWidget* countChip(const QString& icon, const QString& text, QWidget* parent)
{
    auto* chip = new QWidget(parent);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* glyph = new QLabel(chip);
    // The icon is coloured once from the parent's palette, whereas the label below names a palette
    // role and so follows later palette changes.
    glyph->setPixmap(Icons::icon(icon, parent->palette().color(QPalette::PlaceholderText), 14).pixmap(14, 14));
    layout->addWidget(glyph);
    auto* label = new QLabel(text, chip);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label);
    return chip;
}

} // namespace

CloudDownload::CloudDownload(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CloudDownload"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    QLabel* title = dialogTitle(QCoreApplication::translate("CloudDownload", "从云端恢复"), this);
    title->setWordWrap(false);
    header->addWidget(title, 1);
    auto* reset = new QPushButton(QCoreApplication::translate("CloudDownload", "重置同步密码"), this);
    reset->setObjectName(QStringLiteral("ResetSyncPassword"));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                        " padding: 6px 12px; }")
                             .arg(AppColors::css(AppColors::danger), AppColors::css(AppColors::onAccent)));
    header->addWidget(reset);
    layout->addLayout(header);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("CloudDownloadProgress"));
    m_progress->hide();
    layout->addWidget(m_progress);
    m_status = new QLabel(QCoreApplication::translate("CloudDownload", "正在加载…"), this);
    m_status->setObjectName(QStringLiteral("CloudDownloadStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumHeight(80);
    layout->addWidget(m_status);
    m_scroll = new QScrollArea(this);
    QScrollArea* scroll = m_scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Hidden until the first answer arrives; until then the status label shows the loading text in
    // its place.
    scroll->hide();
    // The cards sit on the dialog's own panel.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* holder = new QWidget(scroll);
    m_cards = new QVBoxLayout(holder);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    // This stretch stays the last item of the layout for the widget's whole life. It pushes the
    // cards to the top, and showBackups() relies on it when it clears and refills the layout.
    m_cards->addStretch();
    scroll->setWidget(holder);
    layout->addWidget(scroll);
    connect(reset, &QPushButton::clicked, this, [] { SyncPasswordDialogs::confirmReset(); });
    // The step belongs to the shared CloudSync object, so the label follows any sync that changes
    // it, not only a restore begun here. Using `this` as context ends the connection with the
    // widget.
    connect(&core::CloudSync::instance().step, &platform::ObservableBase::changed, this, [this] {
        const QString text = stepText(core::CloudSync::instance().step.value());
        m_progress->setText(text);
        m_progress->setVisible(!text.isEmpty());
    });
    // Comes last because the answer handler uses the labels, the scroll area and the card layout
    // created above.
    reload();
}

// Puts a fresh widget into a dialog on each call, so the list is requested anew every time through
// the constructor.
void CloudDownload::show()
{
    NewDialog* dialog = showNewDialog(true, new CloudDownload, 500, 24);
    dialog->setObjectName(QStringLiteral("CloudDownloadDialog"));
}

void CloudDownload::reload()
{
    QPointer<CloudDownload> self(this);
    core::CloudClient::instance().listBackups(this, [self](const core::CloudAnswer<QList<api::Backup>>& answer) {
        if (!answer.ok()) {
            // Old cards are dropped on failure, so that backups which could not be confirmed do
            // not stay clickable.
            self->m_backups.clear();
            self->showBackups();
            // Has to follow showBackups(), which sets the "no data" text for an empty list; in the
            // other order the error would be overwritten. A refusal shows the service's own
            // message, any other failure a general one.
            self->m_status->setText(answer.outcome == core::CloudOutcome::Refused
                                        ? answer.message
                                        : QCoreApplication::translate("CloudDownload", "无法连接云服务，请稍后重试"));
            return;
        }
        // The data is read only after ok() has been checked above.
        self->m_backups = *answer.data;
        self->showBackups();
    });
}

void CloudDownload::showBackups()
{
    // Stops at one item, which is the stretch. A layout item does not own its widget, so the card
    // and the item are deleted separately.
    while (m_cards->count() > 1) {
        QLayoutItem* item = m_cards->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_status->setVisible(m_backups.isEmpty());
    m_status->setText(QCoreApplication::translate("CloudDownload", "云端暂无同步数据"));
    int height = 0;
    for (int i = 0; i < m_backups.size(); ++i) {
        QWidget* c = card(m_backups[i]);
        // Index i places the card after the earlier ones and before the stretch, which keeps the
        // order of the answer.
        m_cards->insertWidget(i, c);
        height += c->sizeHint().height() + m_cards->spacing();
    }
    // As tall as the cards, up to five of them; the rest scroll.
    m_scroll->setVisible(!m_backups.isEmpty());
    // Each card adds its preferred height plus the spacing. With cards of 70 px and a spacing of
    // 8, three give 234 px, while six would give 468 and are cut to 420, so the rest is reached by
    // scrolling.
    m_scroll->setFixedHeight(std::min(height, 420));
}

QWidget* CloudDownload::card(const api::Backup& backup)
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("CloudBackupCard"));
    // The selector uses the object name, so the background and the rounding apply to the card
    // itself and not to the labels inside it.
    card->setStyleSheet(QStringLiteral("#CloudBackupCard { background: %1; border-radius: 12px; }")
                            .arg(AppColors::css(AppColors::neutral, 0.12)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 8, 10);
    auto* lines = new QVBoxLayout;
    // The time is converted to the user's time zone. Text that does not parse gives an invalid
    // date, and the raw string is then shown instead.
    const QDateTime created = QDateTime::fromString(backup.createAt, Qt::ISODateWithMs).toLocalTime();
    auto* time = new QLabel(QCoreApplication::translate("CloudDownload", "备份时间: ") +
                                (created.isValid() ? created.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : backup.createAt),
                            card);
    time->setObjectName(QStringLiteral("CloudBackupTime"));
    QFont bold = time->font();
    bold.setBold(true);
    time->setFont(bold);
    lines->addWidget(time);
    // The counts come as JSON inside a string. Broken JSON yields an empty object, and a missing
    // or non-integer value reads as 0, so {"hosts":3} shows 3, 0, 0 and "0 kb".
    const QJsonObject counts = QJsonDocument::fromJson(backup.numberContent.toUtf8()).object();
    auto* chips = new QHBoxLayout;
    chips->setSpacing(14);
    auto number = [&counts](const char* key) { return QString::number(counts.value(QLatin1String(key)).toInteger()); };
    chips->addWidget(countChip(QStringLiteral("terminal"), number("hosts"), card));
    chips->addWidget(countChip(QStringLiteral("code"), number("commands"), card));
    chips->addWidget(countChip(QStringLiteral("note"), number("notes"), card));
    auto* size = new QLabel(number("size") + QStringLiteral(" kb"), card);
    size->setForegroundRole(QPalette::PlaceholderText);
    chips->addWidget(size);
    chips->addStretch();
    lines->addLayout(chips);
    row->addLayout(lines, 1);
    const QColor iconColor = palette().color(QPalette::WindowText);
    QPushButton* download = iconButton(QStringLiteral("download"), iconColor, QCoreApplication::translate("CloudDownload", "下载"), card);
    download->setObjectName(QStringLiteral("CloudBackupDownload"));
    QPushButton* remove = iconButton(QStringLiteral("delete"), QColor::fromRgb(AppColors::danger),
                                     QCoreApplication::translate("CloudDownload", "删除"), card);
    remove->setObjectName(QStringLiteral("CloudBackupDelete"));
    row->addWidget(download);
    row->addWidget(remove);
    // The id is copied for the handlers because `backup` refers to an element of m_backups, which
    // the next reload replaces.
    const QString id = backup.id;
    connect(download, &QPushButton::clicked, this, [this, id] { restore(id); });
    connect(remove, &QPushButton::clicked, this, [this, id] { confirmDelete(id); });
    return card;
}

// The callback captures nothing of this widget, so reporting the outcome does not depend on the
// list still being open. Progress in the meantime arrives through the step signal connected in the
// constructor.
void CloudDownload::restore(const QString& id)
{
    core::CloudSync::instance().restore(id, [](const core::SyncResult& result) {
        SyncPasswordDialogs::showOutcome(result, true);
    });
}

// Asks before deleting. The buttons are connected after the dialog has been created, because their
// handlers need its pointer to close it.
void CloudDownload::confirmDelete(const QString& id)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("CloudBackupDeleteConfirm"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogTitle(QCoreApplication::translate("CloudDownload", "确认删除"), content));
    layout->addWidget(new QLabel(QCoreApplication::translate("CloudDownload", "确定要删除此项吗？"), content));
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QCoreApplication::translate("CloudDownload", "取消"), content);
    cancel->setFlat(true);
    auto* confirm = new QPushButton(QCoreApplication::translate("CloudDownload", "删除"), content);
    confirm->setObjectName(QStringLiteral("CloudBackupDeleteOk"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                          " padding: 6px 16px; }")
                               .arg(AppColors::css(AppColors::danger), AppColors::css(AppColors::onAccent)));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    NewDialog* dialog = showNewDialog(false, content, 360, 20);
    dialog->setObjectName(QStringLiteral("CloudBackupDeleteDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QPointer<CloudDownload> self(this);
    // The dialog is the context of both the click and the request, while the list is held through
    // a QPointer, since it can be destroyed before the answer comes.
    connect(confirm, &QPushButton::clicked, dialog, [dialog, self, id] {
        core::CloudClient::instance().removeBackup(id, dialog, [dialog, self](const core::CloudAnswer<core::NoData>& answer) {
            if (!answer.ok()) {
                showToastFlat(QCoreApplication::translate("CloudDownload", "删除失败"),
                              answer.outcome == core::CloudOutcome::Refused
                                  ? answer.message
                                  : QCoreApplication::translate("CloudDownload", "无法连接云服务，请稍后重试"),
                              ToastKind::Error);
                // Returns with the dialog still open, so the user can try again or cancel.
                return;
            }
            showToastFlat(QCoreApplication::translate("CloudDownload", "已删除"),
                          QCoreApplication::translate("CloudDownload", "该云端记录已被删除!"), ToastKind::Success);
            // Closes the confirmation first, then refreshes the list if it still exists.
            dialog->accept();
            if (self)
                self->reload();
        });
    });
}

} // namespace orvane::view
