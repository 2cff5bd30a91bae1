/*
 * Paints the cards of the note grid: a title, one line of preview, the time of the last update and
 * a "more" icon, or a single plus for the card that adds a note. The texts come from the model's
 * roles and the colours from the option's palette, so the delegate keeps no state per card.
 * paint() places the icon with moreButtonRect(), which makes that method the one source of its
 * position.
 */
#include "view/desktop/note/note_card_delegate.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/note/note_card_model.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

namespace {

constexpr int padding = 14;
constexpr int moreSize = 26;

} // namespace

// Cells are twice as wide as they are high, so a card width of 300 gives 300 by 150. The visible
// card is smaller, as paint() takes 4 pixels off each side for the gaps.
QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(m_cardWidth, m_cardWidth / 2);
}

// Expects the card's inset rectangle, as paint() passes it, not the whole cell. For a 300 by 150
// cell at the origin the card's right and bottom are 295 and 145, so the button starts at x = 295
// - 14 + 6 - 26 = 261 and y = 111. The 6 moves it a little into the padding.
QRect NoteCardDelegate::moreButtonRect(const QRect& card)
{
    return QRect(card.right() - padding + 6 - moreSize, card.bottom() - padding + 6 - moreSize, moreSize, moreSize);
}

void NoteCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(4, 4, -4, -4);
    // The theme is judged by the palette's window colour: a lightness below 128 of 255 counts as
    // dark.
    const bool dark = option.palette.color(QPalette::Window).lightness() < 128;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // The outline needs both states, so a selected card loses it when the view loses the keyboard
    // focus.
    const bool focused = (option.state & QStyle::State_Selected) && (option.state & QStyle::State_HasFocus);
    QColor fill = AppColors::shade(dark, 16);
    if (hovered)
        fill.setAlpha(fill.alpha() + 12); // a little darker under the pointer
    QPainterPath path;
    path.addRoundedRect(QRectF(card), 12, 12);
    painter->fillPath(path, fill);
    if (focused) {
        painter->setPen(QPen(AppColors::color(AppColors::primary), 1.5));
        painter->drawPath(path);
    }
    const QColor text = option.palette.color(QPalette::Text);
    QColor secondary = text;
    secondary.setAlphaF(0.55f);
    // Icons are made at the device's pixel ratio to stay sharp; without a device the ratio falls
    // back to 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    if (index.data(NoteCardModel::IsAddCardRole).toBool()) {
        // The plus takes half the card's height but at most 48 pixels: a card 80 high gets 40, one
        // 142 high gets 48.
        const int size = std::min(card.height() / 2, 48);
        painter->drawPixmap(QRect(card.center().x() - size / 2, card.center().y() - size / 2, size, size),
                            Icons::pixmap(QStringLiteral("plus"), secondary, size, ratio));
        // This early way out must restore the painter too, or its font, pen and hints would carry
        // over to the next item.
        painter->restore();
        return;
    }

    const QRect inner = card.adjusted(padding, padding, -padding, -padding);
    QFont titleFont = option.font;
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(text);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, inner.width()));

    QFont bodyFont = option.font;
    bodyFont.setPixelSize(13);
    const QFontMetrics bodyMetrics(bodyFont);
    painter->setFont(bodyFont);
    painter->setPen(secondary);
    // The preview gets the height of a single line, 8 pixels below the title, and is cut with an
    // ellipsis at the inner width.
    painter->drawText(QRect(inner.left(), inner.top() + titleMetrics.height() + 8, inner.width(), bodyMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      bodyMetrics.elidedText(index.data(NoteCardModel::PreviewRole).toString(), Qt::ElideRight,
                                             inner.width()));

    const QRect more = moreButtonRect(card);
    QFont timeFont = option.font;
    timeFont.setPixelSize(12);
    painter->setFont(timeFont);
    // The time is right-aligned and ends 6 pixels before the icon. In the 300 by 150 cell it runs
    // from x = 18 over 261 - 6 - 18 = 237 pixels. It still uses the secondary pen set for the
    // preview.
    painter->drawText(QRect(inner.left(), more.top(), more.left() - 6 - inner.left(), more.height()),
                      Qt::AlignRight | Qt::AlignVCenter, index.data(NoteCardModel::UpdatedRole).toString());
    // Taking 3 pixels off each side of the 26 pixel button leaves 20, the size the pixmap is
    // requested in, so it is not scaled.
    painter->drawPixmap(more.adjusted(3, 3, -3, -3), Icons::pixmap(QStringLiteral("more"), text, moreSize - 6, ratio));
    painter->restore();
}

} // namespace orvane::view
