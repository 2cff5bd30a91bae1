#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPropertyAnimation;
class QPushButton;

namespace orvane::core {
class SessionFiles;
class TermModel;
struct FileItem;
}

namespace orvane::view {

class FileListModel;
class TransferPanel;

/// The SFTP browser of the terminal page's side panel, for one session: the
/// path bar, the listing (a model with painted rows), the context menus and
/// their dialogs, uploads by picker or drop, downloads, and the transfer
/// panel sliding up over the list. Its place in the tree is the session's
/// (`SessionFiles`), so a tab shown again finds its directory as it was.
///
/// Keys: Enter opens, Backspace goes up, F5 refreshes, F2 renames, Delete
/// deletes, Ctrl+L edits the path, the menu key opens the entry's menu.
class SftpWidget : public QWidget {
    Q_OBJECT
public:
    explicit SftpWidget(core::TermModel* session, QWidget* parent = nullptr);

    /// Where edits of remote files plug in: "打开" (`builtIn` false) or
    /// "使用内部编辑" (`builtIn` true) on a regular file of the listing.
    using EditHandler = std::function<void(core::TermModel* session, const QByteArray& remotePath, bool builtIn)>;
    static void setEditHandler(EditHandler handler);

    /// The transfer panel is shown.
    bool transfersShown() const { return m_transfersShown; }
    void showTransfers(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolRow();
    void updateAvailability();
    void updateBadge();
    void activate(const QModelIndex& index);
    void openEntryMenu(const QModelIndex& index, const QPoint& globalPos);
    void openBackgroundMenu(const QPoint& globalPos);

    void createFolder();
    void createFile();
    void rename(const core::FileItem& item);
    void remove(const core::FileItem& item);
    void changePermissions(const core::FileItem& item);
    void download(const core::FileItem& item);
    void uploadFiles();
    void uploadFolder();
    void upload(const QStringList& localPaths);
    void copyPath(const QByteArray& path);

    QRect transferPanelGeometry(bool shown) const;

    QPointer<core::TermModel> m_session;
    core::SessionFiles* m_files;
    QLineEdit* m_path = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_transferButton = nullptr;
    QListView* m_list = nullptr;
    FileListModel* m_model = nullptr;
    TransferPanel* m_transfers = nullptr;
    QPropertyAnimation* m_slide = nullptr;
    bool m_transfersShown = false;
};

} // namespace orvane::view
