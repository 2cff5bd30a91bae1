#pragma once

#include "core/session/sftp/file_item.h"

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints one row of the file browser: the kind's icon in its colour, the
/// name in bold and, below it, the size and the modification date.
class FileRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The icon name and colour of a kind of file.
    static QString iconOf(core::FileType type);
    static QColor colorOf(core::FileType type, const QColor& fallback);
};

} // namespace orvane::view
