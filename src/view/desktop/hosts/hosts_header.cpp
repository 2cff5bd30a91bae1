/*
 * Paints each section itself and makes the icon after a title act as a button. Painting, presses
 * and tool tips all get the icon's place from iconRect, so they stay in step when sections are
 * resized or scrolled or a title changes.
 */
#include "view/desktop/hosts/hosts_header.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orvane::view {

namespace {
constexpr int iconSide = 16;
constexpr int padding = 12;
} // namespace

HostsHeader::HostsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHighlightSections(false);
    setSectionsClickable(false);
    setFixedHeight(44);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void HostsHeader::setSectionIcon(int section, const QIcon& icon, const QString& toolTip)
{
    if (icon.isNull())
        m_icons.remove(section);
    else
        m_icons.insert(section, {icon, toolTip});
    viewport()->update();
}

// The title is measured in the same bold font that paintSection uses; a different one would put
// the icon over the text or away from it. A section without an icon gives an empty rectangle.
QRect HostsHeader::iconRect(int section) const
{
    if (!m_icons.contains(section))
        return {};
    const QString title = model() ? model()->headerData(section, orientation()).toString() : QString();
    QFont f = font();
    f.setBold(true);
    const int textWidth = QFontMetrics(f).horizontalAdvance(title);
    // A section at 100 with a title 40 wide puts the icon at 100 + 12 + 40 + 6 = 158; a header 44
    // high puts it at y 14.
    const int x = sectionViewportPosition(section) + padding + textWidth + 6;
    return QRect(x, (height() - iconSide) / 2, iconSide, iconSide);
}

void HostsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    const QColor text = palette().color(QPalette::WindowText);
    QFont f = font();
    f.setBold(true);
    painter->setFont(f);
    painter->setPen(text);
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->drawText(rect.adjusted(padding, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (m_icons.contains(logicalIndex)) {
        const QRect icon = iconRect(logicalIndex);
        m_icons.value(logicalIndex).icon.paint(painter, QRect(icon.x(), icon.y(), iconSide, iconSide));
    }
    QColor line = text;
    line.setAlphaF(0.12f);
    painter->setPen(line);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

void HostsHeader::mousePressEvent(QMouseEvent* event)
{
    for (auto it = m_icons.cbegin(); it != m_icons.cend(); ++it) {
        // The target reaches 4 pixels beyond the icon on each side, 24 × 24 in all.
        if (iconRect(it.key()).adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
            emit iconClicked(it.key());
            // Returning without the base class keeps a press on an icon from also starting a
            // section resize.
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

bool HostsHeader::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (auto it = m_icons.cbegin(); it != m_icons.cend(); ++it) {
            // Uses the same enlarged area as a press, so the tip appears wherever a press would
            // count.
            if (iconRect(it.key()).adjusted(-4, -4, 4, 4).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), it.value().toolTip, this);
                return true;
            }
        }
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace orvane::view
