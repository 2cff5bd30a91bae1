#pragma once

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints the hosts table's cells: the row under the pointer in light grey,
/// text elided on one line, and the name column's text after the check box
/// that sits over the cell's left edge.
class HostsRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int nameInset = 34;

    using QStyledItemDelegate::QStyledItemDelegate;

    /// The row drawn as hovered; -1 for none.
    void setHoverRow(int row) { m_hoverRow = row; }
    int hoverRow() const { return m_hoverRow; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_hoverRow = -1;
};

} // namespace orvane::view
