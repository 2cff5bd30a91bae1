/*
 * Serves the rows of the file browser from a private copy of the session's listing. When the
 * listing changes, the whole copy is swapped inside a model reset, and the view's queries read
 * that copy. The flags that let a row be dragged also decide which rows go into the drag's data,
 * so the two cannot disagree.
 */
#include "view/desktop/term/sftp/file_list_model.h"

#include "core/session/sftp/session_files.h"
#include "view/desktop/term/sftp/remote_drag_data.h"

namespace orvane::view {

FileListModel::FileListModel(core::SessionFiles* files, QObject* parent) : QAbstractListModel(parent), m_files(files)
{
    // The signal reports later changes; the listing already held is read by the direct call after
    // it.
    connect(&files->items, &platform::ObservableBase::changed, this, &FileListModel::reload);
    reload();
}

void FileListModel::reload()
{
    // A reset drops the view's current row and selection, so a row number must not be kept across
    // a new listing.
    beginResetModel();
    m_items = m_files ? m_files->items.value() : QList<core::FileItem>();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const core::FileItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name;
    case Qt::ToolTipRole:
        return item.isSpecial() ? QVariant()
                                : QStringLiteral("%1\n%2  %3").arg(item.name, core::FileItem::formatPermissions(item.permissions),
                                                                   item.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    default:
        return {};
    }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return Qt::NoItemFlags;
    const core::FileItem& item = m_items.at(index.row());
    // Only what a download can fetch drags out: no "." or "..", FIFO or device.
    const bool draggable = !item.isSpecial() && (item.regularFile || item.isFolder());
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (draggable ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList FileListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const
{
    // A null result makes the view start no drag, both here without a session and below when none
    // of the rows can be dragged.
    if (!m_files || !m_files->session())
        return nullptr;
    QList<RemoteDragData::Entry> entries;
    for (const QModelIndex& index : indexes) {
        if (!(flags(index) & Qt::ItemIsDragEnabled))
            continue;
        const core::FileItem& item = m_items.at(index.row());
        entries.append({m_files->pathOf(item.rawName), item.isFolder()});
    }
    return entries.isEmpty() ? nullptr : new RemoteDragData(m_files->session(), entries);
}

} // namespace orvane::view
