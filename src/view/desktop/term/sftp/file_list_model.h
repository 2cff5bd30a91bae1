#pragma once

#include "core/session/sftp/file_item.h"

#include <QAbstractListModel>
#include <QPointer>

namespace orvane::core {
class SessionFiles;
}

namespace orvane::view {

/// The rows of the file browser: the listing a session's `SessionFiles`
/// holds, replaced as a whole when a new listing arrives. The view paints
/// the rows (`FileRowDelegate`), so a directory of any size costs one model.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(core::SessionFiles* files, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Files and folders drag out as `RemoteDragData` (fetched on the drop).
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    const core::FileItem& itemAt(int row) const { return m_items.at(row); }

private:
    void reload();

    QPointer<core::SessionFiles> m_files;
    QList<core::FileItem> m_items;
};

} // namespace orvane::view
