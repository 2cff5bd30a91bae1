#include "view/desktop/hosts/add/jump/jump_candidate_delegate.h"

#include "view/common/theme/app_colors.h"

#include <QPainter>

namespace orvane::view {

QSize JumpCandidateDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height is the same for all rows, which the chooser's list relies on when it turns on
    // uniform item sizes.
    return QSize(option.rect.width(), 58);
}

void JumpCandidateDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool inChain = index.data(InChainRole).toBool();
    const QColor blue = AppColors::color(AppColors::inChain);
    const QColor text = option.palette.color(QPalette::Text);
    QColor grey = text;
    grey.setAlphaF(0.5f);
    const QRectF r = QRectF(option.rect).adjusted(6, 3, -6, -3);
    QColor fill = inChain ? blue : text;
    fill.setAlphaF(inChain ? 0.08f : ((option.state & QStyle::State_MouseOver) ? 0.06f : 0.0f));
    p->setBrush(fill);
    p->setPen(inChain ? QPen(blue, 1.2) : Qt::NoPen);
    p->drawRoundedRect(r, 8, 8);

    p->setPen(Qt::NoPen);
    p->setBrush(inChain ? blue : grey);
    p->drawEllipse(QPointF(r.left() + 16, r.center().y()), 5, 5);

    const int x = int(r.left()) + 32;
    const int width = int(r.right()) - x - 8;
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(inChain ? blue : text);
    const QFontMetrics bm(bold);
    p->drawText(QRect(x, int(r.top()) + 7, width, bm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                bm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    QFont small = option.font;
    small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1.5));
    p->setFont(small);
    p->setPen(grey);
    const QFontMetrics sm(small);
    p->drawText(QRect(x, int(r.top()) + 9 + bm.height(), width, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(index.data(AddressRole).toString(), Qt::ElideRight, width));
    p->restore();
}

} // namespace orvane::view
