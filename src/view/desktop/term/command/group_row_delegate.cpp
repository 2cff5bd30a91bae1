/*
 * Draws each snippet group as a rounded card with two painted buttons and turns mouse releases on
 * them into signals that carry the row number. The buttons are no widgets, just rectangles from
 * buttonRect, which both paint and editorEvent call. The two must pass it the same card, the row
 * inset by 3 px above and below, or clicks would miss the icons.
 */
#include "view/desktop/term/command/group_row_delegate.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

// Works from the right edge inwards. In a row whose right() is 299, delete (1) covers x 262 to 291
// and edit (0) covers 228 to 257, which leaves a 4 px gap between them.
QRect GroupRowDelegate::buttonRect(const QRect& rowRect, int button)
{
    const int right = rowRect.right() - 8 - (1 - button) * (buttonSize + 4);
    return QRect(right - buttonSize + 1, rowRect.center().y() - buttonSize / 2, buttonSize, buttonSize);
}

QSize GroupRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

void GroupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(0, 3, 0, -3);
    QPainterPath background;
    background.addRoundedRect(QRectF(card), 10, 10);
    const bool current = (option.state & QStyle::State_Selected) && (option.state & QStyle::State_HasFocus);
    painter->fillPath(background, current ? AppColors::color(AppColors::primary, 40) : AppColors::neutralTint(20));

    // Keeps the name clear of the buttons: with the card's right() at 299 the text ends at 215, 12
    // px before the edit button starts at 228.
    const QRect textRect = card.adjusted(14, 0, -(2 * buttonSize + 24), 0);
    QFont font = option.font;
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap edit = Icons::pixmap(QStringLiteral("edit"), AppColors::color(AppColors::primary), 18, ratio);
    const QPixmap remove = Icons::pixmap(QStringLiteral("delete"), AppColors::color(AppColors::danger), 18, ratio);
    for (int button = 0; button < 2; ++button) {
        const QRect r = buttonRect(card, button);
        // An 18 px icon at centre - 8 keeps 6 px on each side of the 30 px button, as center()
        // rounds down to offset 14.
        painter->drawPixmap(QRect(r.center().x() - 8, r.center().y() - 8, 18, 18), button == 0 ? edit : remove);
    }
    painter->restore();
}

bool GroupRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QRect card = option.rect.adjusted(0, 3, 0, -3);
        if (mouse->button() == Qt::LeftButton) {
            if (buttonRect(card, 0).contains(mouse->position().toPoint())) {
                emit editClicked(index.row());
                // Returning true marks the release as handled, so the base class does not see it.
                // Other events, and releases elsewhere on the card, go on to it.
                return true;
            }
            if (buttonRect(card, 1).contains(mouse->position().toPoint())) {
                emit deleteClicked(index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace orvane::view
