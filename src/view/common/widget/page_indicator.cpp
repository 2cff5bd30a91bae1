/*
 * Draws a row of page bars whose widths and colours follow one fractional position. Choosing a
 * page animates that position towards it, and each animation step stores the value and repaints.
 * Since width and colour are both derived from the position at paint time, the bars cannot drift
 * apart.
 */
#include "view/common/widget/page_indicator.h"

#include "core/common/theme/theme_color_controller.h"
#include "view/common/theme/app_colors.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace orvane::view {

namespace {
constexpr qreal barHeight = 8;
constexpr qreal gap = 6;
} // namespace

PageIndicator::PageIndicator(int pages, QWidget* parent) : QWidget(parent), m_pages(pages)
{
    m_move = new QVariantAnimation(this);
    m_move->setDuration(200);
    m_move->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toDouble();
        update();
    });
    setFixedSize(sizeHint());
}

QSize PageIndicator::sizeHint() const
{
    // One bar's worth of extra width is shared among the bars: three pages need 24 + 8 + 12 = 44
    // pixels.
    return {int(std::ceil(8 * m_pages + 8 + gap * std::max(0, m_pages - 1))), int(barHeight)};
}

void PageIndicator::setCurrent(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    m_move->stop();
    // Starting from the drawn position, not the previous page, lets a change in mid-move carry on
    // without a jump.
    m_move->setStartValue(m_position);
    m_move->setEndValue(qreal(page));
    m_move->start();
}

qreal PageIndicator::barWidth(int index) const
{
    // At position 0.25, bar 0 is 14 wide and bar 1 is 10. Together they stay at 24 during the
    // move, so the row keeps its length.
    return 8 + 8 * std::max<qreal>(0, 1 - std::abs(m_position - index));
}

void PageIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor primary = QColor::fromRgba(core::ThemeColorController::primary);
    QColor grey = AppColors::color(AppColors::mutedIcon);
    grey.setAlphaF(0.4f);
    qreal x = 0;
    for (int i = 0; i < m_pages; ++i) {
        const qreal w = barWidth(i);
        const qreal emphasis = (w - 8) / 8; // 1 on the current bar
        QColor c;
        c.setRgbF(grey.redF() + (primary.redF() - grey.redF()) * emphasis,
                  grey.greenF() + (primary.greenF() - grey.greenF()) * emphasis,
                  grey.blueF() + (primary.blueF() - grey.blueF()) * emphasis,
                  grey.alphaF() + (1 - grey.alphaF()) * emphasis);
        painter.setBrush(c);
        painter.drawRoundedRect(QRectF(x, 0, w, barHeight), barHeight / 2, barHeight / 2);
        x += w + gap;
    }
}

} // namespace orvane::view
