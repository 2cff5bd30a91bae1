#pragma once

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints one hop of the jump chain: a round marker with a downward arrow
/// over a thin connector (blue for a jump host, green for the host being
/// edited), the name, the address line, the latency line and, for jump
/// hosts, a close button at the top right that asks to remove the hop.
class JumpHopDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role {
        AddressRole = Qt::UserRole + 1, ///< "IP: address:port"
        LatencyRole,                    ///< the latency line
        LatencyColorRole,               ///< its colour (none: grey)
        CurrentRole,                    ///< true for the edited host at the end
    };
    static constexpr int rowHeight = 96;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    /// Where the close button of a hop drawn in `rect` sits.
    static QRect closeRect(const QRect& rect);

signals:
    /// Emitted when the close button of the hop in `row` was clicked.
    void removeRequested(int row);
};

} // namespace orvane::view
