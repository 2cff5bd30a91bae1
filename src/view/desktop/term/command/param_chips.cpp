/*
 * Lays out names as rounded chips from left to right, wraps them into rows and paints them. One
 * layout function serves both the height calculation and the painting, so the space asked for
 * matches what is drawn. It runs afresh each time from the names, the font and a width, and no
 * rectangles are stored. New names and resizes both update the minimum height, which keeps wrapped
 * rows from being cut off.
 */
#include "view/desktop/term/command/param_chips.h"

#include "view/common/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

namespace {

constexpr int chipHeight = 26;
constexpr int chipPadding = 10;
constexpr int gap = 6;

} // namespace

ParamChips::ParamChips(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ParamChips::setNames(const QStringList& names)
{
    if (names == m_names)
        return;
    // The names must be stored before the height is calculated, because layoutChips() reads them.
    m_names = names;
    setAccessibleName(names.join(QStringLiteral(", ")));
    updateGeometry();
    setMinimumHeight(heightForWidth(width()));
    update();
}

QList<QRect> ParamChips::layoutChips(int width) const
{
    QList<QRect> rects;
    const QFontMetrics metrics(font());
    int x = 0;
    int y = 0;
    for (const QString& name : m_names) {
        // An empty name still gets a chip, so that "{[$]}" shows.
        const int w = std::min(std::max(metrics.horizontalAdvance(name), 8) + 2 * chipPadding, std::max(width, 40));
        // For a width of 200 and chips of 80, 70 and 90, the first two start at 0 and 86; the
        // third would end at 162 + 90 = 252 and moves to x = 0, y = 32. The x > 0 test keeps a
        // chip that is too wide on its own row instead of leaving an empty row above it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += chipHeight + gap;
        }
        rects.append(QRect(x, y, w, chipHeight));
        x += w + gap;
    }
    return rects;
}

int ParamChips::heightForWidth(int width) const
{
    const QList<QRect> rects = layoutChips(width);
    // QRect::bottom() is the last pixel inside, hence the + 1: two rows give 32 + 26 = 58. Without
    // names the height is 0.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize ParamChips::sizeHint() const
{
    return QSize(200, heightForWidth(std::max(width(), 200)));
}

void ParamChips::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height depends only on the width, so a resize caused by this call arrives at the same
    // value and does not repeat.
    setMinimumHeight(heightForWidth(width()));
}

void ParamChips::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppColors::color(AppColors::success);
    const QFontMetrics metrics(font());
    const QList<QRect> rects = layoutChips(width());
    for (int i = 0; i < rects.size(); ++i) {
        QPainterPath chip;
        // The half pixel inset puts the 1 px outline on pixel centres, so it stays sharp and
        // inside the chip.
        chip.addRoundedRect(QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5), chipHeight / 2.0, chipHeight / 2.0);
        p.fillPath(chip, QColor(accent.red(), accent.green(), accent.blue(), 36));
        p.setPen(QPen(QColor(accent.red(), accent.green(), accent.blue(), 140), 1));
        p.drawPath(chip);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rects[i].adjusted(chipPadding, 0, -chipPadding, 0), Qt::AlignCenter,
                   metrics.elidedText(m_names[i], Qt::ElideRight, rects[i].width() - 2 * chipPadding));
    }
}

} // namespace orvane::view
