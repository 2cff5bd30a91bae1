/*
 * Shows one session's remote directory and turns clicks, menus, keys and drops into requests to
 * its SessionFiles and to the shared TransferTasks. Results come back through observables: path,
 * availability, error, loading and the unfinished count are connected to the functions that
 * repaint them, while the rows arrive through FileListModel. Failures of a single file action are
 * shown as toasts. Starting an upload or a download opens the transfer panel, which lies over the
 * list outside the layout and is moved by an animation. Focus changes of the path field, keys in
 * the list and drops on its viewport pass through one event filter.
 */
#include "view/desktop/term/sftp/sftp_widget.h"

#include "core/session/sftp/remote_path.h"
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_tasks.h"
#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/sftp/file_list_model.h"
#include "view/desktop/term/sftp/remote_drag_data.h"
#include "view/desktop/term/sftp/file_row_delegate.h"
#include "view/desktop/term/sftp/sftp_dialogs.h"
#include "view/desktop/term/sftp/transfer_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

using core::FileItem;
using core::RemotePath;
using core::SessionFiles;

namespace {

// One handler for all browsers of the program. It is a function static, so it can be set before
// the first widget exists; while it is empty the entry menu leaves out both edit actions.
SftpWidget::EditHandler& editHandler()
{
    static SftpWidget::EditHandler handler;
    return handler;
}

constexpr int kSlideMs = 300;

} // namespace

void SftpWidget::setEditHandler(EditHandler handler)
{
    editHandler() = std::move(handler);
}

SftpWidget::SftpWidget(core::TermModel* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_files(SessionFiles::attach(session))
{
    setAccessibleName(QStringLiteral("SFTP"));
    auto* layout = new QVBoxLayout(this);
    // The window's caption buttons sit over the panel's top edge.
    layout->setContentsMargins(6, 34, 6, 6);
    layout->setSpacing(6);
    buildToolRow();

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setTextFormat(Qt::PlainText);
    layout->addWidget(m_notice);

    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAcceptDrops(true);
    // Entries drag out to the desktop, fetched when dropped there.
    m_list->setDragEnabled(true);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->viewport()->setAcceptDrops(true);
    // Drags and drops arrive at the viewport, key presses at the list itself, so both are
    // filtered.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    m_model = new FileListModel(m_files, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FileRowDelegate(m_list));
    layout->addWidget(m_list, 1);

    connect(m_list, &QListView::clicked, this, &SftpWidget::activate);
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_list->indexAt(pos);
        const QPoint global = m_list->viewport()->mapToGlobal(pos);
        if (index.isValid())
            openEntryMenu(index, global);
        else
            openBackgroundMenu(global);
    });

    // A child without a place in the layout: its geometry is set by the slide or by resizeEvent().
    m_transfers = new TransferPanel(this);
    m_transfers->hide();
    m_slide = new QPropertyAnimation(m_transfers, "geometry", this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::InOutQuad);
    // The panel has to stay visible while it slides out, so hiding waits for the end. The flag is
    // checked because a slide that opens the panel ends here too.
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_transfersShown)
            m_transfers->hide();
    });
    connect(m_transfers, &TransferPanel::closeRequested, this, [this] { showTransfers(false); });

    connect(&m_files->pathText, &platform::ObservableBase::changed, this, &SftpWidget::showPath);
    // A session that becomes ready after the browser was opened has its listing requested here;
    // the call at the end of the constructor covers one that is ready already.
    connect(&m_files->availability, &platform::ObservableBase::changed, this, [this] {
        updateAvailability();
        if (m_files->availability.value() == SessionFiles::Availability::Ready)
            m_files->ensureLoaded();
    });
    connect(&m_files->error, &platform::ObservableBase::changed, this, &SftpWidget::updateAvailability);
    connect(&m_files->loading, &platform::ObservableBase::changed, this, &SftpWidget::updateAvailability);
    connect(&core::TransferTasks::instance().unfinished, &platform::ObservableBase::changed, this, &SftpWidget::updateBadge);
    // The signals report later changes, so the current state is put on screen once by hand.
    showPath();
    updateAvailability();
    updateBadge();
    m_files->ensureLoaded();
}

void SftpWidget::buildToolRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_path = new QLineEdit(this);
    m_path->setAccessibleName(QCoreApplication::translate("SftpWidget", "路径"));
    m_path->setClearButtonEnabled(false);
    connect(m_path, &QLineEdit::returnPressed, this, [this] { m_files->navigate(m_path->text().toUtf8()); });
    m_path->installEventFilter(this);
    row->addWidget(m_path, 1);
    const QColor primary = AppColors::color(AppColors::primary);
    QPushButton* newFolder = iconButton(QStringLiteral("new_folder"), primary, QCoreApplication::translate("SftpWidget", "新建文件夹"), this);
    QPushButton* refresh = iconButton(QStringLiteral("refresh"), primary, QCoreApplication::translate("SftpWidget", "刷新"), this);
    m_transferButton = iconButton(QStringLiteral("download"), primary, QCoreApplication::translate("SftpWidget", "传输管理器"), this);
    connect(newFolder, &QPushButton::clicked, this, &SftpWidget::createFolder);
    connect(refresh, &QPushButton::clicked, this, [this] { m_files->refresh(); });
    connect(m_transferButton, &QPushButton::clicked, this, [this] { showTransfers(!m_transfersShown); });
    row->addWidget(newFolder);
    row->addWidget(refresh);
    row->addWidget(m_transferButton);
    m_badge = new QLabel(m_transferButton);
    m_badge->setAlignment(Qt::AlignCenter);
    QFont badgeFont = m_badge->font();
    badgeFont.setBold(true);
    badgeFont.setPointSize(8);
    m_badge->setFont(badgeFont);
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 7px; padding: 0 3px; }")
                               .arg(AppColors::css(AppColors::danger), AppColors::css(AppColors::onAccent)));
    // The cast relies on the constructor having installed a QVBoxLayout before calling
    // buildToolRow().
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    auto* shortcuts = this;
    // The context limits both shortcuts to times when the focus is in this panel or its children,
    // so they do not take F5 and Ctrl+L away from the rest of the window.
    new QShortcut(QKeySequence(Qt::Key_F5), shortcuts, [this] { m_files->refresh(); }, Qt::WidgetWithChildrenShortcut);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), shortcuts, [this] {
        // The focus comes first: gaining it makes the event filter put the full path back, and
        // that is the text to select.
        m_path->setFocus();
        m_path->selectAll();
    }, Qt::WidgetWithChildrenShortcut);
}

// Shows the whole path while the field has the focus and otherwise one cut at the left, so that
// the last folders stay readable, as in "…/www/html" for "/srv/data/www/html". Leaving the field
// calls this as well, so text typed there but not sent with Enter is replaced by the current path.
void SftpWidget::showPath()
{
    const QString path = m_files->pathText.value();
    m_path->setToolTip(path);
    if (m_path->hasFocus()) {
        m_path->setText(path);
        return;
    }
    const QMargins margins = m_path->textMargins();
    const int room = m_path->contentsRect().width() - margins.left() - margins.right() - 8;
    m_path->setText(m_path->fontMetrics().elidedText(path, Qt::ElideLeft, std::max(room, 0)));
    m_path->setCursorPosition(0);
}

// Puts the count of unfinished transfers in the button's upper right corner. The text is set
// before adjustSize(), since the width follows from it; the width is then at least 14, equal to
// the height, so that a single digit sits in a circle of radius 7. The position depends on the
// button's width, so resizeEvent() calls this too.
void SftpWidget::updateBadge()
{
    const int count = core::TransferTasks::instance().unfinished.value();
    m_badge->setVisible(count > 0);
    m_badge->setText(QString::number(count));
    m_badge->adjustSize();
    m_badge->resize(std::max(14, m_badge->width()), 14);
    m_badge->move(m_transferButton->width() - m_badge->width(), 0);
    m_badge->raise();
}

// Builds the one notice above the list from availability, error and loading; with nothing to say
// the label is hidden.
void SftpWidget::updateAvailability()
{
    QString notice;
    switch (m_files->availability.value()) {
    case SessionFiles::Availability::NotConnected:
        notice = QCoreApplication::translate("SftpWidget", "未连接");
        break;
    case SessionFiles::Availability::NoSftp:
        notice = QCoreApplication::translate("SftpWidget", "服务器未提供 SFTP") + QStringLiteral("\n")
            + (m_session && m_session->sftp() ? m_session->sftp()->errorString() : QString());
        break;
    case SessionFiles::Availability::Ready:
        // An error wins over loading, and loading is mentioned while there are no rows; with rows
        // on screen a reload shows no notice.
        if (!m_files->error.value().isEmpty())
            notice = QCoreApplication::translate("SftpWidget", "无法打开目录: ") + m_files->error.value();
        else if (m_files->loading.value() && m_files->items.value().isEmpty())
            notice = QCoreApplication::translate("SftpWidget", "正在加载…");
        break;
    }
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
}

// Enters a folder; for a file this does nothing, its actions are in the menu. Serves a click as
// well as Return and Enter in the list, where the current index may be invalid.
void SftpWidget::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const FileItem& item = m_model->itemAt(index.row());
    if (item.isFolder())
        m_files->navigate(item.rawName);
}

// Builds the menu from what the entry is: a folder can be entered, a regular file edited if a
// handler is set, and an entry that is not special renamed, given permissions and deleted.
// Creating, uploading and copying the path are offered for all entries.
void SftpWidget::openEntryMenu(const QModelIndex& index, const QPoint& globalPos)
{
    m_list->setCurrentIndex(index);
    // A copy, not a reference: menu.exec() runs an event loop in which a new listing can replace
    // the model's rows. The actions capture copies for the same reason.
    const FileItem item = m_model->itemAt(index.row());
    const QColor text = palette().color(QPalette::Text);
    QMenu menu(this);
    // A color of 0 stands for the palette's text colour.
    const auto add = [&](const QString& icon, QRgb color, const QString& label, auto action) {
        QAction* a = menu.addAction(Icons::icon(icon, color ? AppColors::color(color) : text, 18), label);
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    if (item.isFolder()) {
        add(QStringLiteral("folder_open"), 0, QCoreApplication::translate("SftpWidget", "进入"), [this, item] { m_files->navigate(item.rawName); });
    } else if (item.regularFile && editHandler()) {
        // A link to a file opens its target: a save then keeps the link.
        const QByteArray path = item.linkTarget.isEmpty() ? m_files->pathOf(item.rawName) : item.linkTarget;
        // The handler's last argument picks the editor: false for the system's default program,
        // true for the internal one.
        add(QStringLiteral("edit"), 0, QCoreApplication::translate("SftpWidget", "打开/编辑(使用系统默认)"),
            [this, path] { editHandler()(m_session, path, false); });
        add(QStringLiteral("edit"), AppColors::fileVideo, QCoreApplication::translate("SftpWidget", "使用内部编辑"),
            [this, path] { editHandler()(m_session, path, true); });
    }
    add(QStringLiteral("new_folder"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "新建文件夹"), [this] { createFolder(); });
    add(QStringLiteral("file"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "新建文件"), [this] { createFile(); });
    if (!item.isSpecial()) {
        add(QStringLiteral("edit"), 0, QCoreApplication::translate("SftpWidget", "重命名"), [this, item] { rename(item); });
        // An entry that is none of these, such as a FIFO or a device, gets no download action.
        if (item.isFolder() || item.regularFile || item.symlink)
            add(QStringLiteral("download"), AppColors::success, QCoreApplication::translate("SftpWidget", "下载"), [this, item] { download(item); });
        add(QStringLiteral("lock"), 0, QCoreApplication::translate("SftpWidget", "修改权限"), [this, item] { changePermissions(item); });
    }
    add(QStringLiteral("upload"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "在当前目录上传"), [this] { uploadFiles(); });
    add(QStringLiteral("upload"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "在当前目录上传文件夹"), [this] { uploadFolder(); });
    add(QStringLiteral("copy"), AppColors::fileSystem, QCoreApplication::translate("SftpWidget", "复制文件路径"),
        [this, item] { copyPath(m_files->pathOf(item.rawName)); });
    if (!item.isSpecial())
        add(QStringLiteral("delete"), AppColors::danger, QCoreApplication::translate("SftpWidget", "删除"), [this, item] { remove(item); });
    menu.exec(globalPos);
}

// The menu for the empty part of the list, with the actions that need no entry. The path it copies
// is that of the listed directory.
void SftpWidget::openBackgroundMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    const auto add = [&](const QString& icon, QRgb color, const QString& label, auto action) {
        connect(menu.addAction(Icons::icon(icon, AppColors::color(color), 18), label), &QAction::triggered, this,
                action);
    };
    add(QStringLiteral("new_folder"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "新建文件夹"), [this] { createFolder(); });
    add(QStringLiteral("file"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "新建文件"), [this] { createFile(); });
    add(QStringLiteral("upload"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "在当前目录上传"), [this] { uploadFiles(); });
    add(QStringLiteral("upload"), AppColors::fileFolder, QCoreApplication::translate("SftpWidget", "在当前目录上传文件夹"), [this] { uploadFolder(); });
    add(QStringLiteral("copy"), AppColors::fileSystem, QCoreApplication::translate("SftpWidget", "复制文件路径"),
        [this] { copyPath(m_files->listedPath()); });
    menu.exec(globalPos);
}

void SftpWidget::copyPath(const QByteArray& path)
{
    QApplication::clipboard()->setText(RemotePath::display(RemotePath::normalised(path)));
}

// The dialog returns nothing on cancel and does not accept an empty name. The callback captures
// nothing, so it does not depend on this widget still being there when the answer comes; the
// callbacks for creating a file, renaming, removing and setting permissions are built the same
// way.
void SftpWidget::createFolder()
{
    const std::optional<QString> name = SftpDialogs::askText(this, QCoreApplication::translate("SftpWidget", "创建文件夹"),
                                                             QCoreApplication::translate("SftpWidget", "文件夹名称"), QString(),
                                                             QCoreApplication::translate("SftpWidget", "返回"), QCoreApplication::translate("SftpWidget", "创建"));
    if (!name)
        return;
    m_files->createFolder(name->toUtf8(), [](const platform::SftpError& e) {
        if (!e.ok())
            showToastFlat(QCoreApplication::translate("SftpWidget", "创建失败"), e.text(), ToastKind::Error);
    });
}

void SftpWidget::createFile()
{
    const std::optional<QString> name = SftpDialogs::askText(this, QCoreApplication::translate("SftpWidget", "新建文件"),
                                                             QCoreApplication::translate("SftpWidget", "文件名称"), QString(),
                                                             QCoreApplication::translate("SftpWidget", "返回"), QCoreApplication::translate("SftpWidget", "创建"));
    if (!name)
        return;
    m_files->createFile(name->toUtf8(), [](const platform::SftpError& e) {
        if (!e.ok())
            showToastFlat(QCoreApplication::translate("SftpWidget", "创建失败"), e.text(), ToastKind::Error);
    });
}

void SftpWidget::rename(const FileItem& item)
{
    const std::optional<QString> name = SftpDialogs::askText(this, QCoreApplication::translate("SftpWidget", "重命名"), item.name, item.name,
                                                             QStringLiteral("Cancel"), QStringLiteral("OK"));
    // Compared as bytes with the raw name; an answer equal to it sends no request.
    if (!name || name->toUtf8() == item.rawName)
        return;
    m_files->rename(item.rawName, name->toUtf8(), [](const platform::SftpError& e) {
        if (!e.ok())
            showToastFlat(QCoreApplication::translate("SftpWidget", "重命名失败"), e.text(), ToastKind::Error);
    });
}

void SftpWidget::remove(const FileItem& item)
{
    const QString path = RemotePath::display(m_files->pathOf(item.rawName));
    const QString message = QCoreApplication::translate("SftpWidget", "是否确定删除") + (item.isFolder() ? QCoreApplication::translate("SftpWidget", "目录") : QCoreApplication::translate("SftpWidget", "文件"))
        + QStringLiteral(":") + path;
    if (!SftpDialogs::confirm(this, QCoreApplication::translate("SftpWidget", "删除文件"), message))
        return;
    m_files->remove(item, [](const platform::SftpError& e) {
        // Tested first so that a folder with entries in it gets its own explanation, as a warning,
        // instead of the general error text.
        if (e.code == SessionFiles::FolderNotEmpty)
            showToastFlat(QCoreApplication::translate("SftpWidget", "删除失败"), QCoreApplication::translate("SftpWidget", "该目录下存在文件，无法直接删除"),
                          ToastKind::Warning);
        else if (!e.ok())
            showToastFlat(QCoreApplication::translate("SftpWidget", "删除失败"), e.text(), ToastKind::Error);
    });
}

void SftpWidget::changePermissions(const FileItem& item)
{
    const std::optional<quint32> mode = SftpDialogs::askPermissions(this, item.name, item.permissions);
    if (!mode)
        return;
    // The mode from askPermissions() is masked to the permission, set-id and sticky bits, so no
    // file type bits are sent.
    m_files->setPermissions(item.rawName, *mode, [](const platform::SftpError& e) {
        if (!e.ok())
            showToastFlat(QCoreApplication::translate("SftpWidget", "修改权限失败"), e.text(), ToastKind::Error);
    });
}

// Hands the entry to the transfers, bound for the common download folder, and opens the panel so
// that its progress can be seen. Without a session nothing happens.
void SftpWidget::download(const FileItem& item)
{
    if (!m_session)
        return;
    core::TransferTasks::instance().download(m_session, m_files->pathOf(item.rawName), item.isFolder(),
                                             core::TransferTasks::downloadDir());
    showTransfers(true);
}

void SftpWidget::uploadFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, QCoreApplication::translate("SftpWidget", "在当前目录上传"));
    upload(paths);
}

void SftpWidget::uploadFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QCoreApplication::translate("SftpWidget", "在当前目录上传文件夹"));
    // A cancelled dialog gives an empty string. It must not reach upload(): a list holding it is
    // not empty and would be reported as an invalid path.
    if (!folder.isEmpty())
        upload({folder});
}

// Common end of both upload dialogs and of a drop. Starts one transfer per usable path and lists
// the rest in a single toast; an empty list, as from a cancelled file dialog, is ignored.
void SftpWidget::upload(const QStringList& localPaths)
{
    if (!m_session || localPaths.isEmpty())
        return;
    // The files go to the directory that is listed; the path text stands in while there is none.
    const QByteArray dir = m_files->listedPath().isEmpty() ? m_files->pathText.value().toUtf8() : m_files->listedPath();
    QStringList skipped;
    for (const QString& path : localPaths) {
        const QFileInfo info(path);
        // QFileInfo follows links, so a link to a file passes and a broken link counts as not
        // existing.
        if (!info.exists() || (!info.isFile() && !info.isDir())) {
            skipped << path;
            continue;
        }
        core::TransferTasks::instance().upload(m_session, info.absoluteFilePath(), dir);
    }
    if (!skipped.isEmpty())
        showToastFlat(QCoreApplication::translate("SftpWidget", "无效路径"), skipped.join(QLatin1Char('\n')), ToastKind::Warning);
    // Opens the panel if at least one path was handed over: with 3 paths and 1 skipped, 1 < 3
    // holds; with all 3 skipped it does not.
    if (skipped.size() < localPaths.size())
        showTransfers(true);
}

// The panel is as wide as the browser and 600 high, or 40 less than the browser if that is
// smaller. At a height of 800, shown means y = 200 and hidden y = 1450, below the bottom edge; at
// 500 the panel is 460 high and starts at y = 40.
QRect SftpWidget::transferPanelGeometry(bool shown) const
{
    const int height = std::min(600, this->height() - 40);
    return {0, shown ? this->height() - height : this->height() + 650, width(), height};
}

// Slides the panel in or out. The flag is set first because the end of the slide and resizeEvent()
// read it, and show() serves both directions: a panel sliding out is hidden when the slide has
// finished.
void SftpWidget::showTransfers(bool shown)
{
    m_transfersShown = shown;
    m_transfers->show();
    m_transfers->raise();
    m_slide->stop();
    // Starting from the present geometry lets a click during a slide turn the panel round where it
    // is; without a usable geometry the slide starts from the opposite position.
    m_slide->setStartValue(m_transfers->geometry().isValid() && m_transfers->geometry().height() > 0
                               ? m_transfers->geometry()
                               : transferPanelGeometry(!shown));
    m_slide->setEndValue(transferPanelGeometry(shown));
    m_slide->start();
}

void SftpWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A running slide sets the geometry itself, so the panel is placed here when none runs.
    if (m_slide->state() != QAbstractAnimation::Running)
        m_transfers->setGeometry(transferPanelGeometry(m_transfersShown));
    updateBadge();
}

// Watches the path field, the list's viewport and the list. Events of the path field are passed on
// after the text has been updated; returning true for drags, drops and keys keeps them from the
// list view's own handling.
bool SftpWidget::eventFilter(QObject* watched, QEvent* event)
{
    // On gaining the focus the text is replaced if it is the cut one; a field already showing the
    // full path is left alone, with its cursor and selection.
    if (watched == m_path
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut || event->type() == QEvent::Resize)) {
        // Edited as a whole; shown cut with "…" otherwise.
        if (event->type() != QEvent::FocusIn || m_path->text() != m_files->pathText.value())
            showPath();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // The browser's own entries dragged over it are not uploaded back.
            if (RemoteDragData::isRemote(drag->mimeData())) {
                drag->ignore();
                return true;
            }
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (RemoteDragData::isRemote(drop->mimeData())) {
                drop->ignore();
                return true;
            }
            // URLs that are not local files are left out; if none remains, upload() gets an empty
            // list and does nothing.
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            }
            drop->acceptProposedAction();
            upload(paths);
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A new listing resets the model and clears the current row, so this can be invalid;
        // activate() checks for that itself, the other keys that need a row do it here.
        const QModelIndex current = m_list->currentIndex();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activate(current);
            return true;
        case Qt::Key_Backspace:
            m_files->navigate("..");
            return true;
        case Qt::Key_F2:
            // F2 and Delete follow the menu's rule and leave special entries alone; the key is
            // consumed either way.
            if (current.isValid() && !m_model->itemAt(current.row()).isSpecial())
                rename(m_model->itemAt(current.row()));
            return true;
        case Qt::Key_Delete:
            if (current.isValid() && !m_model->itemAt(current.row()).isSpecial())
                remove(m_model->itemAt(current.row()));
            return true;
        case Qt::Key_Menu:
            // The key brings no pointer position, so the menu opens at the middle of the current
            // row, or near the list's corner if there is none.
            if (current.isValid())
                openEntryMenu(current, m_list->viewport()->mapToGlobal(m_list->visualRect(current).center()));
            else
                openBackgroundMenu(m_list->mapToGlobal(QPoint(20, 20)));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
