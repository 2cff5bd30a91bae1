/*
 * Draws each hop of a jump chain as a card and turns a click on its close button into a signal.
 * What is shown is read from the index by role, so the delegate keeps no state per row.
 * CurrentRole picks between two layouts: the end host gets a badge and no connector, a jump hop
 * gets a connector and a close button. Painting and hit testing share closeRect() and both pass it
 * the full row rectangle, which keeps the clickable area on the drawn icon.
 */
#include "view/desktop/hosts/add/jump/jump_hop_delegate.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QCoreApplication>

namespace orvane::view {

namespace {
const QColor hopBlue = AppColors::color(AppColors::inChain);
const QColor currentGreen = AppColors::color(AppColors::chainTarget);
} // namespace

// Works from the full row rectangle, not the inset card. For a row 400 wide starting at 0,0,
// right() is 399, so the button covers x 365 to 388 and y 10 to 33.
QRect JumpHopDelegate::closeRect(const QRect& rect)
{
    return QRect(rect.right() - 34, rect.top() + 10, 24, 24);
}

QSize JumpHopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

void JumpHopDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool current = index.data(CurrentRole).toBool();
    const QColor accent = current ? currentGreen : hopBlue;
    const QColor text = option.palette.color(QPalette::Text);
    QColor grey = text;
    grey.setAlphaF(0.55f);
    const QRect r = option.rect.adjusted(4, 4, -4, -4);

    // The card.
    QColor card = text;
    card.setAlphaF((option.state & QStyle::State_MouseOver) ? 0.07f : 0.04f);
    QColor border = accent;
    border.setAlphaF(0.35f);
    p->setPen(QPen(border, 1));
    p->setBrush(card);
    p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Marker with the arrow, and the connector to the next hop below it.
    const QPointF centre(r.left() + 26, r.top() + 24);
    // The line starts 2 px below the circle of radius 10 and runs to the lower edge of the row, so
    // it also bridges the 4 px margin under the card.
    if (!current) {
        p->setPen(QPen(accent, 2));
        p->drawLine(QPointF(centre.x(), centre.y() + 12), QPointF(centre.x(), option.rect.bottom() + 1));
    }
    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawEllipse(centre, 10, 10);
    p->drawPixmap(QRectF(centre.x() - 7, centre.y() - 7, 14, 14),
                  Icons::pixmap(QStringLiteral("arrow_down"), AppColors::color(AppColors::onAccent), 14, 2.0), QRectF(0, 0, 28, 28));

    QFont small = option.font;
    // A font set in pixels reports a point size of -1; the floor of 8 keeps the size valid in that
    // case too.
    small.setPointSizeF(std::max(8.0, option.font.pointSizeF() - 0.5));
    const QFontMetrics sm(small);
    const QString badgeText = QCoreApplication::translate("JumpHopDelegate", "当前连接主机");
    const int badgeWidth = sm.horizontalAdvance(badgeText) + 26;
    // The badge sits on the latency line, so that the name keeps the full width.
    const QRect badge(r.right() - badgeWidth - 8, r.bottom() - 30, badgeWidth, 22);

    const int x = r.left() + 50;
    // Only a jump hop reserves room for the close button. In a row 400 wide its name ends at 351,
    // 14 px before the button at 365.
    const int right = current ? r.right() - 12 : r.right() - 44;
    QFont nameFont = option.font;
    nameFont.setPointSize(16);
    nameFont.setWeight(QFont::DemiBold);
    p->setFont(nameFont);
    p->setPen(text);
    const QFontMetrics nm(nameFont);
    const QString name = nm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, right - x);
    p->drawText(QRect(x, r.top() + 8, right - x, nm.height()), Qt::AlignLeft | Qt::AlignVCenter, name);

    p->setFont(small);
    const int textRight = r.right() - 12;
    int y = r.top() + 10 + nm.height();
    p->setPen(grey);
    p->drawText(QRect(x, y, textRight - x, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(index.data(AddressRole).toString(), Qt::ElideRight, textRight - x));
    y += sm.height() + 4;
    const QColor latencyColor = index.data(LatencyColorRole).value<QColor>();
    p->setPen(latencyColor.isValid() ? latencyColor : grey);
    p->drawText(QRect(x, y, textRight - x, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(LatencyRole).toString());

    if (current) {
        p->setPen(currentGreen);
        p->drawPixmap(QRect(badge.left(), badge.top() + 3, 16, 16), Icons::pixmap(QStringLiteral("check"), currentGreen, 16, 2.0));
        p->drawText(badge.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, badgeText);
    } else {
        const QRect close = closeRect(option.rect);
        p->drawPixmap(close.adjusted(4, 4, -4, -4), Icons::pixmap(QStringLiteral("close"), grey, 16, 2.0));
    }
    p->restore();
}

bool JumpHopDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    // The end host has no close button, so its clicks go straight to the base class. The emitted
    // row is the view's row; the receiver has to translate it into a position in the stored chain.
    if (event->type() == QEvent::MouseButtonRelease && !index.data(CurrentRole).toBool()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (closeRect(option.rect).contains(mouse->position().toPoint())) {
            emit removeRequested(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace orvane::view
