#pragma once

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints one candidate of the jump chooser: a dot, the host's name in bold
/// and its address in small grey text. A host already in the chain is drawn
/// with the chain colour (`AppColors::inChain`) for its dot, name and border; the others with a grey dot
/// and no border.
class JumpCandidateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role {
        AddressRole = Qt::UserRole + 1,
        InChainRole,
        HostIdRole,
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace orvane::view
