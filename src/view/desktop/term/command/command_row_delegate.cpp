/*
 * Draws the two kinds of row in the snippet list and tells the view how high each is. The row's
 * KindRole value decides everything: the height, the icon, the accent colour and whether a second
 * line with the code is drawn. Both methods read that role for themselves and keep no state
 * between calls, so a change to the layout in paint has to fit the heights that sizeHint reports.
 */
#include "view/desktop/term/command/command_row_delegate.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/term/command/command_list_model.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

namespace {

constexpr int iconBox = 30;
constexpr int iconSize = 18;

} // namespace

// The width is passed through from the option and the height depends on the kind alone, so long
// names or code never make a row grow; paint cuts them instead.
QSize CommandRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool group = index.data(CommandListModel::KindRole).toInt() == int(CommandListModel::Kind::Group);
    return QSize(option.rect.width(), group ? groupRowHeight : snippetRowHeight);
}

void CommandRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 2 px inset leaves a 4 px gap between the backgrounds of neighbouring rows, so a 58 px
    // snippet row has 54 px to draw in.
    const QRect row = option.rect.adjusted(2, 2, -2, -2);
    // The theme is read from the list's own palette: a Base colour with lightness below 128 counts
    // as dark.
    const bool dark = option.palette.color(QPalette::Base).lightness() < 128;
    // The keyboard's row shows while the list has the focus.
    const bool current = (option.state & QStyle::State_Selected) && (option.state & QStyle::State_HasFocus);
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (current || hovered) {
        QPainterPath background;
        background.addRoundedRect(QRectF(row), 8, 8);
        // The current row's tint wins when the pointer is over it as well.
        painter->fillPath(background, current ? AppColors::color(AppColors::primary, 40) : AppColors::shade(dark, 18));
    }
    const bool group = index.data(CommandListModel::KindRole).toInt() == int(CommandListModel::Kind::Group);

    // The icon in a tinted rounded square.
    const QRect box(row.left() + 8, row.center().y() - iconBox / 2, iconBox, iconBox);
    QPainterPath boxPath;
    boxPath.addRoundedRect(QRectF(box), 8, 8);
    const QColor accent = group ? AppColors::color(AppColors::warning) : AppColors::color(AppColors::primary);
    painter->fillPath(boxPath, QColor(accent.red(), accent.green(), accent.blue(), 36));
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = Icons::pixmap(group ? QStringLiteral("folder") : QStringLiteral("code"), accent, iconSize, ratio);
    // The + 1 makes up for QRect::center() rounding down: in a 30 px box the centre is at offset
    // 14, so the 18 px icon starts at 14 - 9 + 1 = 6 and keeps 6 px on each side.
    painter->drawPixmap(QRect(box.center().x() - iconSize / 2 + 1, box.center().y() - iconSize / 2 + 1, iconSize, iconSize),
                        icon);

    const QColor text = option.palette.color(QPalette::Text);
    QColor secondary = text;
    secondary.setAlphaF(0.55f);
    const int left = box.right() + 12;
    const QRect textRect(left, row.top(), row.right() - 10 - left, row.height());
    QFont nameFont = option.font;
    nameFont.setPixelSize(14);
    nameFont.setWeight(group ? QFont::Normal : QFont::DemiBold);
    const QString name = index.data(Qt::DisplayRole).toString();
    if (group) {
        painter->setFont(nameFont);
        painter->setPen(text);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, textRect.width()));
    } else {
        QFont codeFont(QStringLiteral("monospace"));
        codeFont.setStyleHint(QFont::Monospace);
        codeFont.setPixelSize(12);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics codeMetrics(codeFont);
        // Name, a 2 px gap and code are centred as one block. With line heights of 19 and 15 the
        // block is 36 high, so it starts 18 above the centre and the code line starts 21 below
        // that.
        const int top = row.center().y() - (nameMetrics.height() + codeMetrics.height() + 2) / 2;
        painter->setFont(nameFont);
        painter->setPen(text);
        painter->drawText(QRect(textRect.left(), top, textRect.width(), nameMetrics.height()),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          nameMetrics.elidedText(name, Qt::ElideRight, textRect.width()));
        painter->setFont(codeFont);
        painter->setPen(secondary);
        const QString code = index.data(CommandListModel::CodeRole).toString();
        painter->drawText(QRect(textRect.left(), top + nameMetrics.height() + 2, textRect.width(), codeMetrics.height()),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          codeMetrics.elidedText(code, Qt::ElideRight, textRect.width()));
    }
    painter->restore();
}

} // namespace orvane::view
