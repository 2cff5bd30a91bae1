#include "view/desktop/hosts/hosts_row_delegate.h"

#include "core/common/theme/theme_color_controller.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/host_list_model.h"

#include <QApplication>
#include <QPainter>

namespace orvane::view {

namespace {

// An action is a 28 pixel square with an 18 pixel icon, which leaves 5 pixels around the icon for
// the backdrop.
constexpr int checkSize = 18;
constexpr int actionSize = 28;
constexpr int actionIcon = 18;

/// A rounded box in the theme's colours: an outline, or filled with the
/// primary colour and a white tick when checked.
void paintCheckBox(QPainter* painter, const QRect& rect, bool checked, bool hovered, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor primary = QColor::fromRgba(core::ThemeColorController::primary);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(primary);
        painter->drawRoundedRect(box, 4, 4);
        QPen tick(AppColors::color(AppColors::onAccent), 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter->setPen(tick);
        const QPointF c = box.center();
        painter->drawPolyline(QList<QPointF>{c + QPointF(-4, 0), c + QPointF(-1, 3), c + QPointF(4, -3)});
    } else {
        QColor edge = hovered ? primary : palette.color(QPalette::Text);
        if (!hovered)
            edge.setAlphaF(0.45f);
        painter->setPen(QPen(edge, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 4, 4);
    }
    painter->restore();
}

} // namespace

HostsRowDelegate::HostsRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_edit(Icons::icon(QStringLiteral("edit"), QColor::fromRgba(core::ThemeColorController::primary), actionIcon)),
      m_delete(Icons::icon(QStringLiteral("delete"), AppColors::color(AppColors::danger), actionIcon))
{
}

// Only stores the values. The caller has to update the view for the rows that lose or gain the
// hover.
void HostsRowDelegate::setHover(int row, Part part)
{
    m_hoverRow = row;
    m_hoverPart = part;
}

QRect HostsRowDelegate::partRect(const QRect& cell, Part part)
{
    // In a cell at 0, 0 that is 40 high the centre is y 19, so the check box covers x 12 to 29 and
    // y 10 to 27. The edit square covers x 6 to 33 and the delete square starts at 36, 2 pixels
    // further on.
    const int top = cell.center().y();
    switch (part) {
    case Part::CheckBox:
        return QRect(cell.left() + 12, top - checkSize / 2, checkSize, checkSize);
    case Part::Edit:
        return QRect(cell.left() + 6, top - actionSize / 2, actionSize, actionSize);
    case Part::Delete:
        return QRect(cell.left() + 6 + actionSize + 2, top - actionSize / 2, actionSize, actionSize);
    case Part::Row:
        break;
    }
    return cell;
}

HostsRowDelegate::Part HostsRowDelegate::hitTest(const QRect& cell, int column, const QPoint& point)
{
    // For a cell starting at x 0 the widened box takes x 8 to 33 and so ends right before the
    // name, which starts at 34.
    if (column == HostListModel::NameColumn) {
        // A little slack around the box: it is small.
        if (partRect(cell, Part::CheckBox).adjusted(-4, -4, 4, 4).contains(point))
            return Part::CheckBox;
    } else if (column == HostListModel::ActionsColumn) {
        for (Part part : {Part::Edit, Part::Delete}) {
            if (partRect(cell, part).contains(point))
                return part;
        }
    }
    return Part::Row;
}

void HostsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool dark = opt.palette.color(QPalette::Base).lightness() < 128;
    const bool hovered = index.row() == m_hoverRow;
    if (hovered)
        painter->fillRect(opt.rect, AppColors::shade(dark, 22));
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    if (index.column() == HostListModel::ActionsColumn) {
        for (Part part : {Part::Edit, Part::Delete}) {
            const QRect r = partRect(opt.rect, part);
            if (hovered && m_hoverPart == part) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(AppColors::shade(dark, dark ? 30 : 24));
                painter->drawRoundedRect(r, 6, 6);
                painter->restore();
            }
            const QIcon& icon = part == Part::Edit ? m_edit : m_delete;
            icon.paint(painter, QRect(r.center() - QPoint(actionIcon / 2 - 1, actionIcon / 2 - 1),
                                      QSize(actionIcon, actionIcon)));
        }
        return;
    }

    if (index.column() == HostListModel::NameColumn) {
        paintCheckBox(painter, partRect(opt.rect, Part::CheckBox), opt.checkState == Qt::Checked,
                      hovered && m_hoverPart == Part::CheckBox, opt.palette);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    opt.textElideMode = Qt::ElideRight;
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.rect.adjust(index.column() == HostListModel::NameColumn ? nameInset : 12, 0, -6, 0);
    opt.backgroundBrush = Qt::NoBrush;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

} // namespace orvane::view
