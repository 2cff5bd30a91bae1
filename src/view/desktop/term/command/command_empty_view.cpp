/*
 * Paints a placeholder picture with a caption under it, using plain QPainter shapes and no image
 * files. All shapes are placed relative to one 200 × 200 square, so moving that square moves the
 * whole drawing. Colours are taken from the palette and the theme at each paint.
 */
#include "view/desktop/term/command/command_empty_view.h"

#include "view/common/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

CommandEmptyView::CommandEmptyView(Picture picture, const QString& caption, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_caption(caption)
{
    setMinimumSize(200, 240);
    // The caption is painted and not a label, so assistive tools can read it only from here.
    setAccessibleName(caption);
}

void CommandEmptyView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor primary = AppColors::color(AppColors::primary);
    // Picture and caption are centred as one block 240 high. In a widget of 300 × 400 the square
    // starts at x = 50, y = 80; in one lower than 240 it stays at the top edge.
    const QRectF art((width() - 200) / 2.0, std::max(0.0, (height() - 240) / 2.0), 200, 200);
    QColor body = primary;
    body.setAlphaF(0.12f);
    QColor edge = primary;
    edge.setAlphaF(0.7f);
    QColor faint = text;
    faint.setAlphaF(0.18f);

    QColor shadow = text;
    shadow.setAlphaF(0.08f);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QRectF(art.center().x() - 60, art.top() + 172, 120, 12));

    if (m_picture == Picture::CodeCard) {
        // A code card with empty lines and a placeholder mark.
        const QRectF card(art.left() + 36, art.top() + 30, 128, 130);
        p.setBrush(body);
        p.setPen(QPen(edge, 2));
        p.drawRoundedRect(card, 12, 12);
        p.setPen(QPen(faint, 6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const qreal y = card.top() + 34 + i * 22;
            // The middle line is 30 shorter than its neighbours, 54 against 84 pixels, to look
            // like uneven code.
            p.drawLine(QPointF(card.left() + 22, y), QPointF(card.right() - 22 - (i == 1 ? 30 : 0), y));
        }
        QColor mark = AppColors::color(AppColors::warning);
        p.setPen(QPen(mark, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(card.left() + 22, card.bottom() - 34, 52, 20), 6, 6);
    } else {
        // An open, empty folder.
        QPainterPath folder;
        const QRectF back(art.left() + 40, art.top() + 52, 120, 100);
        folder.moveTo(back.left(), back.top() + 10);
        folder.lineTo(back.left() + 40, back.top() + 10);
        folder.lineTo(back.left() + 50, back.top());
        folder.lineTo(back.right(), back.top());
        folder.lineTo(back.right(), back.bottom());
        folder.lineTo(back.left(), back.bottom());
        folder.closeSubpath();
        p.setBrush(body);
        p.setPen(QPen(edge, 2));
        p.drawPath(folder);
        p.setBrush(palette().color(QPalette::Base));
        // Painted after the back and in the opaque base colour, the front covers the lower 70
        // pixels of it. It is 6 pixels wider on both sides, and the bottom edges meet.
        p.drawRoundedRect(QRectF(back.left() - 6, back.top() + 30, back.width() + 12, back.height() - 30), 8, 8);
    }

    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    QColor caption = text;
    caption.setAlphaF(0.6f);
    p.setPen(caption);
    // The caption may use the whole widget width, not just the picture's 200 pixels. It lies from
    // 204 to 234 within the 240-pixel block.
    p.drawText(QRectF(0, art.bottom() + 4, width(), 30), Qt::AlignCenter | Qt::TextWordWrap, m_caption);
}

} // namespace orvane::view
