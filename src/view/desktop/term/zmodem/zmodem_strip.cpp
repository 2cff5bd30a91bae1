/*
 * Shows one ZMODEM transfer as a single row: direction, file name, progress bar, figures and a
 * cancel button. Each new transfer state is stored whole and the row is then redrawn from that
 * copy, so a language change can redraw it without new data. Every redraw ends in a sizing step,
 * which reuses the last width the owner gave and drops parts that do not fit. Cancelling is only
 * signalled; the owner has to act on it.
 */
#include "view/desktop/term/zmodem/zmodem_strip.h"

#include "core/session/sftp/file_item.h"
#include "view/common/theme/app_colors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace orvane::view {

ZmodemStrip::ZmodemStrip(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("zmodemStrip"));
    // Without its own cursor the strip would show the one set on its parent.
    setCursor(Qt::ArrowCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(10);
    m_direction = new QLabel(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("zmodemFile"));
    // An explicit minimum replaces the label's own text-based one, so the layout may squeeze the
    // name below its full width.
    m_file->setMinimumWidth(80);
    m_file->setMaximumWidth(220);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(140, 6);
    // Progress is in thousandths, so byte counts too large for the bar's int range never reach it.
    m_bar->setRange(0, 1000);
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("zmodemFigures"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("zmodemCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_direction);
    layout->addWidget(m_file);
    layout->addWidget(m_bar);
    layout->addWidget(m_figures);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ZmodemStrip::cancelRequested);
    retranslate();
}

QString ZmodemStrip::figures(const core::ZmodemTransfer& transfer)
{
    // Counted from where the file's bytes began: a resumed file from its offset.
    QString text = core::FileItem::formatSize(transfer.position - transfer.start);
    // A negative size means the total is unknown, and only the bytes done are shown.
    if (transfer.size >= 0)
        text += QStringLiteral(" / ") + core::FileItem::formatSize(transfer.size - transfer.start);
    if (transfer.bytesPerSecond > 0)
        text += QStringLiteral(" · ") + core::FileItem::formatSize(qint64(transfer.bytesPerSecond)) + QStringLiteral("/s");
    return text;
}

void ZmodemStrip::setTransfer(const core::ZmodemTransfer& transfer)
{
    m_transfer = transfer;
    retranslate();
}

void ZmodemStrip::retranslate()
{
    // An empty name stands for a transfer whose file is not chosen yet; the bar and figures stay
    // hidden until there is one.
    const bool waiting = m_transfer.name.isEmpty();
    m_direction->setText(m_transfer.sending ? QCoreApplication::translate("ZmodemStrip", "发送")
                                            : QCoreApplication::translate("ZmodemStrip", "接收"));
    const QString name = waiting ? QCoreApplication::translate("ZmodemStrip", "等待选择…") : m_transfer.name;
    // Elided for the maximum width, not the current one; the tooltip keeps the full name.
    m_file->setText(m_file->fontMetrics().elidedText(name, Qt::ElideMiddle, m_file->maximumWidth()));
    m_file->setToolTip(name);
    m_bar->setVisible(!waiting && m_transfer.size >= 0);
    const qint64 whole = m_transfer.size - m_transfer.start;
    // With start 200, size 1000 and position 600 this gives 1000 * 400 / 800 = 500, half the bar.
    // Nothing left to send (an empty file, or one resumed at its end) counts as full, which also
    // avoids dividing by zero.
    m_bar->setValue(whole > 0 ? int(1000 * (m_transfer.position - m_transfer.start) / whole) : 1000);
    m_figures->setVisible(!waiting);
    m_figures->setText(figures(m_transfer));
    m_cancel->setText(QCoreApplication::translate("ZmodemStrip", "取消"));
    m_cancel->setToolTip(QCoreApplication::translate("ZmodemStrip", "取消传输") + QStringLiteral(" (Esc)"));
    // A negative room means no width has been set yet, so the strip takes its natural size.
    if (m_room >= 0)
        fitTo(m_room);
    else
        adjustSize();
}

void ZmodemStrip::fitTo(int room)
{
    m_room = room;
    const bool waiting = m_transfer.name.isEmpty();
    // Undo what an earlier, narrower fit removed, so that parts come back when the room grows.
    m_file->setMinimumWidth(80);
    m_bar->setVisible(!waiting && m_transfer.size >= 0);
    m_direction->setVisible(true);
    m_file->setVisible(true);
    layout()->invalidate();
    // What goes when it does not fit, in this order.
    const std::initializer_list<std::function<void()>> steps = {
        [this] { m_file->setMinimumWidth(24); },
        [this] { m_bar->setVisible(false); },
        [this] { m_direction->setVisible(false); },
        [this] { m_file->setVisible(false); },
    };
    // Measured before each step, so no more is removed than needed. The layout caches its size
    // hints and must be invalidated before the next measurement. The figures and the cancel button
    // are never dropped here.
    for (const auto& step : steps) {
        if (minimumSizeHint().width() <= room)
            break;
        step();
        layout()->invalidate();
    }
    const QSize wanted = sizeHint();
    // Natural width 400, minimum 250: a room of 300 gives 300, but a room of 200 gives 250, so the
    // strip can be wider than the room.
    resize(std::min(wanted.width(), std::max(room, minimumSizeHint().width())), wanted.height());
}

void ZmodemStrip::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QString ZmodemStrip::fileText() const
{
    // The text as elided, which may differ from the real file name.
    return m_file->text();
}

QString ZmodemStrip::figuresText() const
{
    // Also empty while the strip itself or a parent is hidden, since isVisible() depends on them.
    return m_figures->isVisible() ? m_figures->text() : QString();
}

void ZmodemStrip::setColors(const QColor& background, const QColor& foreground)
{
    // The selectors rely on the object name set in the constructor. All values go into one arg()
    // call, matching %1 to %7 in order.
    setStyleSheet(QStringLiteral("#zmodemStrip { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                 "#zmodemStrip QLabel { color: %3; font-size: 12px; }"
                                 "#zmodemStrip QProgressBar { background: %4; border: none; border-radius: 3px; }"
                                 "#zmodemStrip QProgressBar::chunk { background: %5; border-radius: 3px; }"
                                 "#zmodemStrip QPushButton { color: %6; background: transparent; border: 1px solid %6;"
                                 " border-radius: 4px; padding: 2px 12px; font-size: 12px; }"
                                 "#zmodemStrip QPushButton:hover, #zmodemStrip QPushButton:focus { background: %7; }")
                      .arg(background.name(), AppColors::css(foreground.rgba(), 0.25), foreground.name(),
                           AppColors::css(foreground.rgba(), 0.15), AppColors::css(AppColors::primary),
                           AppColors::css(AppColors::danger), AppColors::css(AppColors::danger, 0.2)));
}

} // namespace orvane::view
