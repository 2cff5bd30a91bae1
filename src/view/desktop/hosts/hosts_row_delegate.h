#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints the hosts list's cells, with no widget per row: the row under the
/// pointer in light grey, text elided on one line, the name after a painted
/// check box, the group after its colour dot, and the edit and delete icons
/// of the actions column. `hitTest` says which of these a point is on.
class HostsRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// What a point inside a cell is on.
    enum class Part { Row, CheckBox, Edit, Delete };

    static constexpr int nameInset = 34;

    explicit HostsRowDelegate(QObject* parent = nullptr);

    /// The row drawn as hovered, and the action under the pointer (drawn
    /// with a backdrop); -1 and `Part::Row` for none.
    void setHover(int row, Part part);
    int hoverRow() const { return m_hoverRow; }

    /// The part of a cell of `column` drawn in `cell` that `point` is on.
    static Part hitTest(const QRect& cell, int column, const QPoint& point);
    /// Where the check box of a name cell, or an action icon of an actions
    /// cell, is drawn.
    static QRect partRect(const QRect& cell, Part part);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_hoverRow = -1;
    Part m_hoverPart = Part::Row;
    QIcon m_edit;
    QIcon m_delete;
};

} // namespace orvane::view
