#include "view/desktop/term/monitor/monitor_paint.h"
#include "view/desktop/term/monitor/storage_info_card.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/theme/monitor_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <QCoreApplication>

namespace orvane::view {

using monitor_paint::scaledLightness;
using monitor_paint::withAlpha;

namespace {

// The header's text takes 26 of these pixels and leaves 8 as a gap before the first item.
constexpr int kHeaderHeight = 34;
// An item is a 20-pixel text line, then a bar from 26 to 34, then 12 pixels of space before the
// next one.
constexpr int kItemHeight = 46;
constexpr int kMargin = 12;

} // namespace

StorageInfoCard::StorageInfoCard(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(500);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    // The height depends on the data alone, so the layout may stretch the card only sideways.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(heightForWidth(0));
}

bool StorageInfoCard::hasStorage() const
{
    // Both parts are needed: a list that has file systems but no root still shows the empty box.
    return !m_data.fsSize.isEmpty() && m_data.getRoot().has_value();
}

void StorageInfoCard::setData(const core::FileSystemData& data)
{
    if (data == m_data)
        return;
    // Must be read before `m_data` is replaced. Only the step away from an empty list grows the
    // bars; later readings jump straight to their new lengths.
    const bool grow = m_data.fsSize.isEmpty();
    m_data = data;
    // Comes after the assignment because the height is computed from `m_data`.
    setFixedHeight(heightForWidth(0));
    if (grow) {
        m_progress = 0;
        m_animation->start();
    }
    update();
}

int StorageInfoCard::heightForWidth(int) const
{
    if (!hasStorage())
        return 120;
    // The width plays no part, since long mount points are elided, not wrapped. Three file systems
    // give 24 + 34 + 138 = 196 pixels.
    return kMargin * 2 + kHeaderHeight + kItemHeight * int(m_data.fsSize.size());
}

QSize StorageInfoCard::sizeHint() const
{
    return {300, heightForWidth(300)};
}

void StorageInfoCard::paintEvent(QPaintEvent*)
{
    const AppTheme theme = CustomAppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.fillPath(clip, withAlpha(scaledLightness(theme.background, theme.dark ? 1.3 : 0.97), 1));
    p.setClipPath(clip);
    QFont font(QStringLiteral("RobotoMono"));
    font.setStyleHint(QFont::Monospace);

    if (!hasStorage()) {
        const QPixmap icon = Icons::pixmap(QStringLiteral("storage"), withAlpha(theme.onSurface, 0.5), 32, devicePixelRatioF());
        p.drawPixmap(QPointF(box.center().x() - 16, box.center().y() - 30), icon);
        font.setPixelSize(13);
        p.setFont(font);
        p.setPen(withAlpha(theme.onSurface, 0.6));
        p.drawText(QRectF(box.left(), box.center().y() + 6, box.width(), 24), Qt::AlignCenter,
                   QStringLiteral("No storage information"));
        return;
    }

    const auto root = m_data.getRoot();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    const QRectF header(box.left() + kMargin, box.top() + kMargin, box.width() - 2 * kMargin, kHeaderHeight - 8);
    // A soft glow under the title.
    p.setPen(withAlpha(theme.primary, 0.25));
    p.drawText(header.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("StorageInfoCard", "磁盘信息"));
    p.setPen(theme.primary);
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("StorageInfoCard", "磁盘信息"));
    p.setPen(theme.secondary);
    p.drawText(header, Qt::AlignRight | Qt::AlignVCenter, root && !root->percent.isEmpty() ? root->percent : QStringLiteral("-"));

    font.setBold(false);
    double y = box.top() + kMargin + kHeaderHeight;
    const QColor track = scaledLightness(theme.background, theme.dark ? 1.2 : 0.93);
    for (const core::FileSystemInfo& info : m_data.fsSize) {
        const double ratio = info.ratio();
        const QColor level = MonitorColors::diskLevel(ratio);
        // The level dot with its shadow.
        const QPointF dot(box.left() + kMargin + 6, y + 10);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(level, 0.4));
        p.drawEllipse(dot + QPointF(0, 1), 7, 7);
        QRadialGradient gradient(dot, 6);
        gradient.setColorAt(0, level);
        gradient.setColorAt(1, withAlpha(level, 0.5));
        p.setBrush(gradient);
        p.drawEllipse(dot, 6, 6);

        font.setPixelSize(12);
        p.setFont(font);
        const QString sizes = core::FileSystemData::formatKBRounded(info.used) +
            QStringLiteral(" / ") + core::FileSystemData::formatKBRounded(info.size);
        const QFontMetricsF metrics(font);
        const double sizesWidth = metrics.horizontalAdvance(sizes);
        const QRectF line(box.left() + kMargin + 20, y, box.width() - 2 * kMargin - 20, 20);
        p.setPen(withAlpha(theme.onSurface, 0.65));
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, sizes);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(theme.onSurface);
        const QRectF mountRect(line.left(), y, line.width() - sizesWidth - 8, 20);
        p.drawText(mountRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(info.mount, Qt::ElideRight, mountRect.width()));

        const QRectF bar(box.left() + kMargin, y + 26, box.width() - 2 * kMargin, 8);
        p.setBrush(track);
        p.drawRoundedRect(bar, 4, 4);
        QRectF fill = bar;
        fill.setWidth(bar.width() * ratio * m_progress);
        if (fill.width() > 0) {
            QLinearGradient barGradient(fill.topLeft(), fill.topRight());
            barGradient.setColorAt(0, withAlpha(level, 0.7));
            barGradient.setColorAt(1, level);
            p.setBrush(barGradient);
            p.drawRoundedRect(fill, 4, 4);
        }
        y += kItemHeight;
    }
}

} // namespace orvane::view
