/*
 * Keeps a session's listing as a flat, read-only list model: a change of the session's items
 * triggers a full reset that takes a new copy, and views read names and tooltips from that copy.
 */
#include "view/desktop/term/sftp/file_list_model.h"

#include "core/session/sftp/session_files.h"

namespace orvane::view {

FileListModel::FileListModel(core::SessionFiles* files, QObject* parent) : QAbstractListModel(parent), m_files(files)
{
    // `files` is dereferenced here, so it must not be null at construction; the QPointer covers
    // only its later destruction.
    connect(&files->items, &platform::ObservableBase::changed, this, &FileListModel::reload);
    reload();
}

void FileListModel::reload()
{
    // A reset invalidates all indexes and clears a view's selection and current row.
    beginResetModel();
    m_items = m_files ? m_files->items.value() : QList<core::FileItem>();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children.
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
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace orvane::view
