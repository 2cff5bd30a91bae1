/*
 * Shows short messages as child widgets laid over a host window: cards stacked from the top and a
 * single-line bar at the bottom. Both show functions take the given host or fall back to
 * toastHost, and return null when there is neither. Each then places its widget and hands it to
 * fadeAndClose, which waits, fades it out, deletes it and has the remaining cards moved up. The
 * host's child list serves as the record of live toasts, so no separate list has to be kept in
 * step.
 */
#include "view/common/widget/toast.h"

#include "view/common/theme/app_colors.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

namespace orvane::view {

namespace {

// The QPointer turns null when the registered window is destroyed, so toastHost then falls back to
// the active window instead of returning a dangling pointer.
QPointer<QWidget>& hostWindow()
{
    static QPointer<QWidget> window;
    return window;
}

constexpr int kWidth = 320;
constexpr int kHeight = 64;
constexpr int kGap = 8;

// Stacks the live toasts of `host` from the top.
void layoutToasts(QWidget* host)
{
    // Children come in stacking order, so a newly raised toast lands below the older ones. With
    // cards 64 high and a gap of 8, the tops are at 60, 132 and 204.
    int y = 60;
    const auto toasts = host->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly);
    for (Toast* toast : toasts) {
        toast->move((host->width() - toast->width()) / 2, y);
        y += toast->height() + kGap;
    }
}

void fadeAndClose(QWidget* widget, int afterMs, const std::function<void()>& done = {})
{
    // `widget` is the timer's context: if it is destroyed first, for example with its host, the
    // callback never runs and the captured pointer is not used.
    QTimer::singleShot(afterMs, widget, [widget, done] {
        // The widget takes ownership of the effect, which is created only now because nothing
        // needs it while the message is fully opaque.
        auto* effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", widget);
        fade->setDuration(200);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        QObject::connect(fade, &QPropertyAnimation::finished, widget, [widget, done] {
            QWidget* parent = widget->parentWidget();
            widget->hide();
            widget->deleteLater();
            if (done)
                done();
            // Queued rather than called at once: until its deferred deletion the closing toast is
            // still a child of the host, and layoutToasts would leave a gap for it.
            if (parent)
                QTimer::singleShot(0, parent, [parent] { layoutToasts(parent); });
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace

QWidget* toastHost()
{
    if (hostWindow())
        return hostWindow();
    return QApplication::activeWindow();
}

void setToastHost(QWidget* window)
{
    hostWindow() = window;
}

QColor Toast::colorOf(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Success: return AppColors::color(AppColors::success);
    case ToastKind::Error: return AppColors::color(AppColors::danger);
    case ToastKind::Warning: return AppColors::color(AppColors::warning);
    case ToastKind::Information: return AppColors::color(AppColors::primary);
    }
    // Reached only by a value outside the enumerators.
    return AppColors::color(AppColors::primary);
}

Toast::Toast(const QString& title, const QString& text, ToastKind kind, QWidget* host)
    : QWidget(host), m_title(title), m_text(text), m_kind(kind)
{
    // Clicks pass through to the widgets below, so a toast never blocks the window it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, kHeight);
    setAccessibleName(title + QLatin1Char(' ') + text);
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = colorOf(m_kind);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor fill = palette().color(QPalette::Base);
    fill.setAlpha(245);
    p.fillPath(card, fill);
    p.setPen(QPen(accent, 1));
    p.drawPath(card);
    // Icon: a filled circle with the kind's mark.
    const QRectF icon(14, (height() - 24) / 2.0, 24, 24);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(icon);
    p.setPen(QPen(AppColors::color(AppColors::onAccent), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = icon.center();
    switch (m_kind) {
    case ToastKind::Success:
        p.drawPolyline(QPolygonF{c + QPointF(-5, 0), c + QPointF(-1.5, 4), c + QPointF(5.5, -4)});
        break;
    case ToastKind::Error:
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
        break;
    case ToastKind::Warning:
        p.drawLine(c + QPointF(0, -6), c + QPointF(0, 2));
        p.drawPoint(c + QPointF(0, 6));
        break;
    case ToastKind::Information:
        p.drawPoint(c + QPointF(0, -6));
        p.drawLine(c + QPointF(0, -2), c + QPointF(0, 6));
        break;
    }
    const QColor textColor = palette().color(QPalette::Text);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(font().pointSizeF() + 0.5);
    p.setFont(bold);
    p.setPen(textColor);
    // In the 320 x 64 card this leaves 258 x 44, starting right of the icon, which ends at x = 38.
    // The title gets the upper 22 pixels and the text the lower 22, each cut with an ellipsis when
    // too wide.
    const QRect textArea = rect().adjusted(50, 10, -12, -10);
    p.drawText(textArea.adjusted(0, 0, 0, -textArea.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_title, Qt::ElideRight, textArea.width()));
    p.setFont(font());
    QColor dim = textColor;
    dim.setAlphaF(0.75f);
    p.setPen(dim);
    p.drawText(textArea.adjusted(0, textArea.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_text, Qt::ElideRight, textArea.width()));
}

Toast* showToastFlat(const QString& title, const QString& text, ToastKind kind, int durationMs, QWidget* host)
{
    if (!host)
        host = toastHost();
    if (!host)
        return nullptr;
    auto* toast = new Toast(title, text, kind, host);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    toast->show();
    toast->raise();
    layoutToasts(host);
    fadeAndClose(toast, std::max(0, durationMs));
    return toast;
}

QWidget* showSnackBar(const QString& text, QWidget* host, int durationMs, const QColor& background)
{
    if (!host)
        host = toastHost();
    if (!host)
        return nullptr;
    auto* bar = new QLabel(text, host);
    bar->setObjectName(QStringLiteral("SnackBar"));
    const QString fill = background.isValid() ? background.name(QColor::HexArgb) : AppColors::css(AppColors::snackFill, 0.95);
    bar->setStyleSheet(QStringLiteral("#SnackBar { background: %1; color: %2; border-radius: 12px; padding: 10px 18px; }")
                           .arg(fill, AppColors::css(AppColors::onAccent)));
    // The size must be settled before the move, which centres by it: in a 1000 x 700 host a 300 x
    // 40 bar goes to (350, 636). Bars are not stacked, so a newer one covers an older one.
    bar->adjustSize();
    bar->move((host->width() - bar->width()) / 2, host->height() - bar->height() - 24);
    bar->show();
    bar->raise();
    fadeAndClose(bar, durationMs);
    return bar;
}

} // namespace orvane::view
