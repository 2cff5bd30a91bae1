#pragma once

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints the rows of the snippets page: a group as a folder icon and its
/// name, a snippet as a code icon, its name and its code on one line below,
/// both cut with an ellipsis. The row under the pointer and the current row
/// get a rounded background.
class CommandRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int groupRowHeight = 44;
    static constexpr int snippetRowHeight = 58;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace orvane::view
