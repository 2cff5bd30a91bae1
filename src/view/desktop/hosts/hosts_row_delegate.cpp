#include "view/desktop/hosts/hosts_row_delegate.h"

#include <QPainter>

namespace orvane::view {

void HostsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool dark = opt.palette.color(QPalette::Base).lightness() < 128;
    if (index.row() == m_hoverRow)
        painter->fillRect(opt.rect, dark ? QColor(255, 255, 255, 22) : QColor(0, 0, 0, 22));
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    opt.textElideMode = Qt::ElideRight;
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.rect.adjust(index.column() == 0 ? nameInset : 12, 0, -6, 0);
    opt.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace orvane::view
