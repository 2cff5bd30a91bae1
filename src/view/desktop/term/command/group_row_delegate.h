#pragma once

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints a row of the snippet group list: the name on the left, an edit
/// and a delete button on the right, and reports clicks on the buttons.
class GroupRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;
    static constexpr int buttonSize = 30;

    using QStyledItemDelegate::QStyledItemDelegate;

    /// The edit (0) and delete (1) buttons of a row drawn in `rowRect`.
    static QRect buttonRect(const QRect& rowRect, int button);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    /// Emitted when the edit button of row `row` is clicked.
    void editClicked(int row);
    /// Emitted when the delete button of row `row` is clicked.
    void deleteClicked(int row);
};

} // namespace orvane::view
