/*
 * Shows the command hints as rows that slide, with a scroll bar and a progress bar. setHints()
 * takes in the data: it stores the list, works out which rows must be in view, starts or stops the
 * scroll and the timer, and sets the size. The animation writes m_position and the timer m_phase,
 * each followed by a repaint, and paintEvent() just reads them. m_offset is the row a scroll is
 * heading for, m_position the place drawn now, so the two differ until the animation ends.
 */
#include "view/desktop/term/widget/hint_popup.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/logic/command_hints/term_hints.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace orvane::view {

namespace {

constexpr int kScrollBarWidth = 4;
constexpr int kScrollBarMargin = 3;
// The progress bar: a segment a third of the row wide crossing it in 1.2 s.
constexpr int kProgressTickMs = 16;
// One tick moves the bar by 16 / 1200, about 0.0133 of its run, so 75 ticks make one crossing.
constexpr qreal kProgressStep = qreal(kProgressTickMs) / 1200.0;
constexpr int kProgressHeight = 2;

} // namespace

HintPopup::HintPopup(QWidget* parent)
    : QWidget(parent), m_scroll(new QVariantAnimation(this)), m_progress(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_scroll->setDuration(scrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        update();
    });
    m_progress->setInterval(kProgressTickMs);
    connect(m_progress, &QTimer::timeout, this, [this] {
        m_phase = std::fmod(m_phase + kProgressStep, 1.0);
        update();
    });
    hide();
}

void HintPopup::setHints(const QList<core::ShortcutCommandPtr>& hints, int selected, bool aiLoading)
{
    m_hints = hints;
    m_selected = selected;
    m_aiLoading = aiLoading;
    // Keep the selected row in view.
    int offset = m_offset;
    // The window moves just far enough: with rows 0 to 3 in view, choosing row 5 gives offset 5 -
    // 3 = 2, while choosing row 2 changes nothing. Without a choice the list returns to its top.
    if (m_selected >= 0) {
        if (m_selected < offset)
            offset = m_selected;
        if (m_selected >= offset + visibleRows)
            offset = m_selected - (visibleRows - 1);
    } else {
        offset = 0;
    }
    // The new list may be shorter than the last one, so the offset stops at the last full window:
    // 6 hints allow at most 2, and 4 or fewer allow 0.
    offset = std::clamp(offset, 0, std::max(0, int(hints.size()) - visibleRows));
    scrollTo(offset);
    // A running timer is left alone, because starting it over on a repeated call would throw the
    // bar back to the left edge.
    if (showsProgress() && !m_progress->isActive()) {
        m_phase = 0;
        m_progress->start();
    } else if (!showsProgress()) {
        m_progress->stop();
    }
    setFixedSize(core::TermHints::popupWidth, core::TermHints::popupHeight(int(hints.size())));
    update();
}

void HintPopup::scrollTo(int offset)
{
    // At rest a repeated offset needs no animation. During a scroll a fresh run starts from the
    // position reached so far, so a new target causes no jump.
    if (offset == m_offset && m_scroll->state() != QAbstractAnimation::Running) {
        m_position = offset;
        return;
    }
    m_offset = offset;
    m_scroll->stop();
    m_scroll->setStartValue(m_position);
    m_scroll->setEndValue(qreal(offset));
    m_scroll->start();
}

bool HintPopup::showsProgress() const
{
    return m_aiLoading && !m_hints.isEmpty() && m_hints.first()->type == core::CommandType::ai;
}

QRectF HintPopup::scrollThumb() const
{
    if (!showsScrollBar())
        return {};
    // The thumb takes the visible share of the track: with 8 hints it is half as long as the
    // track, and position 2 in a range of 4 puts it in the middle. The range is above zero here
    // because showsScrollBar() needs more than four hints.
    const qreal track = height() - 2 * kScrollBarMargin;
    const qreal thumb = track * visibleRows / qreal(m_hints.size());
    const qreal range = m_hints.size() - visibleRows;
    const qreal top = kScrollBarMargin + (track - thumb) * (m_position / range);
    return QRectF(width() - kScrollBarMargin - kScrollBarWidth, top, kScrollBarWidth, thumb);
}

void HintPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor panel = palette().color(QPalette::Base);
    panel.setAlphaF(0.95f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, panel);
    QColor border = palette().color(QPalette::Text);
    border.setAlphaF(0.24f);
    p.setPen(border);
    p.drawPath(shape);
    p.setClipPath(shape);
    const int rowHeight = core::TermHints::rowHeight;
    // The whole part picks the top row and the fraction becomes pixels: at 1.5 with rows of 54,
    // first is 1 and shift is 27, so row 1 starts at -27 and row 2 at 27.
    const int first = int(std::floor(m_position));
    const int shift = int(std::lround((m_position - first) * rowHeight));
    // One row more than fits while a scroll leaves part of two in view.
    for (int row = 0; row <= visibleRows && first + row < m_hints.size(); ++row) {
        const QRect r(0, row * rowHeight - shift, width(), rowHeight - 2);
        if (r.top() >= height())
            break;
        paintRow(p, first + row, r);
    }
    paintScrollBar(p);
}

void HintPopup::paintRow(QPainter& p, int index, const QRect& r)
{
    const bool dark = core::ThemeColorController::instance().isDarkMode.value();
    const QColor text = palette().color(QPalette::Text);
    const core::ShortcutCommand& hint = *m_hints[index];
    if (index == m_selected) {
        QColor sel = AppColors::color(AppColors::primary);
        sel.setAlphaF(dark ? 0.2f : 0.1f);
        p.fillRect(r, sel);
    }
    QString icon = QStringLiteral("code");
    QColor iconColor = text;
    switch (hint.type) {
    case core::CommandType::ai: icon = m_aiLoading ? QStringLiteral("refresh") : QStringLiteral("tips");
        iconColor = AppColors::color(AppColors::primary); break;
    case core::CommandType::aiRes: icon = QStringLiteral("tips"); iconColor = AppColors::color(AppColors::success); break;
    case core::CommandType::history: icon = QStringLiteral("history"); break;
    case core::CommandType::builtIn: break;
    }
    p.drawPixmap(r.left() + 10, r.center().y() - 16 + 8, Icons::pixmap(icon, iconColor, 16, devicePixelRatioF()));
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(index == m_selected ? QFont::Medium : QFont::Normal);
    p.setFont(f);
    p.setPen(text);
    // The 60 is 50 on the left for the icon and 10 on the right: a row 280 wide leaves 220, or 213
    // beside the scroll bar.
    const int textWidth = r.width() - 60 - (showsScrollBar() ? kScrollBarWidth + kScrollBarMargin : 0);
    const QRect textRect(r.left() + 50, r.top() + 6, textWidth, 22);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(hint.command, Qt::ElideRight, textRect.width()));
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    QColor dim = text;
    dim.setAlphaF(0.6f);
    p.setPen(dim);
    const QRect descRect(r.left() + 50, r.top() + 28, textWidth, 18);
    p.drawText(descRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(small).elidedText(hint.description, Qt::ElideRight, descRect.width()));
    if (index == 0 && showsProgress())
        paintProgress(p, r);
}

void HintPopup::paintScrollBar(QPainter& p)
{
    const QRectF thumb = scrollThumb();
    if (thumb.isEmpty())
        return;
    QColor color = palette().color(QPalette::Text);
    color.setAlphaF(0.35f);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(thumb, kScrollBarWidth / 2.0, kScrollBarWidth / 2.0);
}

void HintPopup::paintProgress(QPainter& p, const QRect& row)
{
    // An indeterminate bar: a segment entering on the left and leaving on the right.
    const qreal segment = row.width() / 3.0;
    // At phase 0 the segment lies just outside the left edge, at 1 just outside the right one. In
    // a row 280 wide, phase 0.5 puts it at about 93, the middle third. The part outside the row is
    // cut off below.
    const qreal left = row.left() - segment + (row.width() + segment) * m_phase;
    const QRectF bar(left, row.bottom() - kProgressHeight, segment, kProgressHeight);
    p.fillRect(bar.intersected(QRectF(row)), AppColors::color(AppColors::primary));
}

} // namespace orvane::view
