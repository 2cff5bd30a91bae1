/*
 * Draws a transfer as one fixed-height card and answers the mouse on the buttons it has drawn,
 * with no widgets behind them. The order of the buttons comes from one function and their
 * rectangles from another; painting, clicks and tooltips all go through both, so what is seen and
 * what is hit agree. The task is looked up afresh from the model index each time, and nothing is
 * kept between calls. A click only emits a signal with the task and the button, and acting on it
 * is left to the receiver.
 */
#include "view/desktop/term/sftp/transfer_row_delegate.h"

#include "core/session/sftp/file_item.h"
#include "core/session/sftp/transfer_task.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/term/sftp/transfer_list_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QCoreApplication>

namespace orvane::view {

using core::TransferStatus;
using core::TransferTask;

namespace {
// The offsets in paint() and buttonRect() count on this height: without the 2 pixel margins above
// and below, the card is 58 high and the buttons take up 30 to 53 of it.
constexpr int kRowHeight = 62;
constexpr int kButton = 24;

// Null when the index belongs to another model, a proxy included, because the cast then fails.
// Callers check for null before they use the task.
core::TransferTask* taskOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const TransferListModel*>(index.model());
    return model ? model->taskAt(index.row()) : nullptr;
}

// "1:05" or "1:02:05".
QString duration(qint64 seconds)
{
    // 3725 seconds give h = 1, m = 62 % 60 = 2 and s = 5. Minutes are padded to two digits only
    // when hours stand before them.
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'))
                 : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString iconOf(TransferRowDelegate::Button button, const TransferTask& task)
{
    switch (button) {
    case TransferRowDelegate::Button::PauseResume:
        return task.status.value() == TransferStatus::Finished ? QStringLiteral("check")
            : task.status.value() == TransferStatus::Transferring ? QStringLiteral("pause")
                                                                  : QStringLiteral("play");
    case TransferRowDelegate::Button::ShowInFolder: return QStringLiteral("folder_open");
    case TransferRowDelegate::Button::Cancel: return QStringLiteral("close");
    case TransferRowDelegate::Button::None: break;
    }
    return {};
}

QString tooltipOf(TransferRowDelegate::Button button, const TransferTask& task)
{
    switch (button) {
    case TransferRowDelegate::Button::PauseResume:
        return task.status.value() == TransferStatus::Transferring ? QCoreApplication::translate("TransferRowDelegate", "暂停")
                                                                   : QCoreApplication::translate("TransferRowDelegate", "继续");
    case TransferRowDelegate::Button::ShowInFolder: return QCoreApplication::translate("TransferRowDelegate", "在文件夹中显示");
    case TransferRowDelegate::Button::Cancel: return QCoreApplication::translate("TransferRowDelegate", "取消");
    case TransferRowDelegate::Button::None: break;
    }
    return {};
}

} // namespace

// Works in two steps: the figures are put together first, then the status decides whether they
// stand alone, follow a state text or are dropped for it.
QString TransferRowDelegate::figuresOf(const TransferTask& task)
{
    // A negative file size is shown as "?", while 0 still counts as a known size.
    QString figures = core::FileItem::formatSize(task.transferred.value()) + QStringLiteral(" / ")
        + (task.fileSize.value() >= 0 ? core::FileItem::formatSize(task.fileSize.value()) : QStringLiteral("?"));
    // Speed and time left are added only while data moves, so a paused or interrupted row shows
    // just the amounts.
    if (task.status.value() == TransferStatus::Transferring && task.rate() > 0) {
        figures += QStringLiteral("  ") + core::FileItem::formatSize(qint64(task.rate())) + QStringLiteral("/s");
        // A negative value means there is no estimate and the part is left out; 65 gives "剩余
        // 1:05".
        if (const qint64 left = task.secondsLeft(); left >= 0)
            figures += QStringLiteral("  ") + QCoreApplication::translate("TransferRowDelegate", "剩余 %1").arg(duration(left));
    }
    switch (task.status.value()) {
    case TransferStatus::Packing: return QCoreApplication::translate("TransferRowDelegate", "正在打包…");
    case TransferStatus::Paused: return QCoreApplication::translate("TransferRowDelegate", "已暂停") + QStringLiteral("  ") + figures;
    case TransferStatus::Interrupted:
        return QCoreApplication::translate("TransferRowDelegate", "连接中断，重连后继续") + QStringLiteral("  ") + figures;
    case TransferStatus::Failed: return QCoreApplication::translate("TransferRowDelegate", "失败: ") + task.error.value();
    case TransferStatus::Cancelled: return QCoreApplication::translate("TransferRowDelegate", "已取消");
    // These states have no text of their own and show the plain figures.
    case TransferStatus::Created:
    case TransferStatus::Transferring:
    case TransferStatus::Finished: break;
    }
    return figures;
}

// The order here is the order on screen. Cancel is added last and without a condition, so it keeps
// the right-most place and the list is never empty, which lets paint() ask for the rectangle of
// button 0. A finished download gets all three buttons, a packing task only Cancel.
QList<TransferRowDelegate::Button> TransferRowDelegate::buttonsOf(const TransferTask& task)
{
    QList<Button> buttons;
    if (task.status.value() != TransferStatus::Packing && task.status.value() != TransferStatus::Cancelled)
        buttons << Button::PauseResume;
    if (task.direction() == core::TransferDirection::Download && task.status.value() == TransferStatus::Finished)
        buttons << Button::ShowInFolder;
    buttons << Button::Cancel;
    return buttons;
}

QSize TransferRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}

// Counts from the right edge of the card, not of the whole item. With row.right() = 393 and three
// buttons, position 2 starts at x = 362, position 1 at 334 and position 0 at 306. The + 1 is there
// because QRect::right() is the last pixel inside the rectangle.
QRect TransferRowDelegate::buttonRect(const QRect& row, int position, int count)
{
    const int right = row.right() - 8 - (count - 1 - position) * (kButton + 4);
    return {right - kButton + 1, row.top() + 30, kButton, kButton};
}

TransferRowDelegate::Button TransferRowDelegate::buttonAt(const QRect& row, const TransferTask& task,
                                                          const QPoint& point) const
{
    const QList<Button> buttons = buttonsOf(task);
    // A point in the 4 pixel gap between two buttons belongs to neither and gives None.
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttonRect(row, i, int(buttons.size())).contains(point))
            return buttons.at(i);
    }
    return Button::None;
}

void TransferRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TransferTask* task = taskOf(index);
    if (!task)
        return;
    const QPalette& palette = option.palette;
    // The view paints other rows with the same painter, so the font, pen and render hint have to
    // be put back. A return added below this line must call restore() first.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // editorEvent() and helpEvent() inset the item by the same amounts; change all three together,
    // or clicks land beside the painted buttons. An item 400 wide at x = 0 gives a card from 6 to
    // 393.
    const QRect row = option.rect.adjusted(6, 2, -6, -2);
    QPainterPath card;
    card.addRoundedRect(QRectF(row), 6, 6);
    // The list is transparent over the panel: the card takes the window's colour.
    const QColor window = option.widget ? option.widget->window()->palette().color(QPalette::Window)
                                        : palette.color(QPalette::Window);
    const bool dark = window.lightness() < 128;
    painter->fillPath(card, dark ? window.lighter(135) : window.darker(104));

    const TransferStatus status = task->status.value();
    const QList<Button> buttons = buttonsOf(*task);
    // The figures and the bar end here, so fewer buttons leave them more room: in a card from 6 to
    // 393 this is 298 with three buttons and 354 with one.
    const int buttonsLeft = buttonRect(row, 0, int(buttons.size())).left() - 8;

    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(status == TransferStatus::Finished ? AppColors::color(AppColors::success)
                                                       : palette.color(QPalette::Text));
    const QString kind = QCoreApplication::translate("TransferRowDelegate", "类型: ")
        + (task->direction() == core::TransferDirection::Download ? QCoreApplication::translate("TransferRowDelegate", "下载") : QCoreApplication::translate("TransferRowDelegate", "上传"));
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    // Measured before the title is laid out, because the title gets only the width that the
    // direction text leaves.
    const int kindWidth = QFontMetrics(small).horizontalAdvance(kind) + 8;
    const QRect titleRect(row.left() + 10, row.top() + 6, row.width() - 20 - kindWidth, QFontMetrics(bold).height());
    // Eliding in the middle keeps both ends of a long title readable, such as a file name's
    // extension.
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(task->title(), Qt::ElideMiddle, titleRect.width()));
    painter->setFont(small);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(row.right() - kindWidth - 6, titleRect.top(), kindWidth, titleRect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, kind);

    const QRect figuresRect(row.left() + 10, row.top() + 28, buttonsLeft - row.left() - 10, QFontMetrics(small).height());
    painter->setPen(status == TransferStatus::Failed        ? AppColors::color(AppColors::danger)
                    : status == TransferStatus::Interrupted ? AppColors::color(AppColors::warning)
                                                            : palette.color(QPalette::PlaceholderText));
    painter->drawText(figuresRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(figuresOf(*task), Qt::ElideRight, figuresRect.width()));

    const QRectF bar(row.left() + 10, figuresRect.bottom() + 5, buttonsLeft - row.left() - 10, 4);
    QPainterPath track;
    track.addRoundedRect(bar, 2, 2);
    painter->fillPath(track, dark ? window.lighter(190) : window.darker(115));
    // The progress is a percentage; clamping keeps the fill inside the track. 45 on a track 282
    // wide fills about 127 pixels.
    const double done = std::clamp(task->progress() / 100.0, 0.0, 1.0);
    if (done > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * done, bar.height()), 2, 2);
        painter->fillPath(fill, AppColors::color(status == TransferStatus::Finished ? AppColors::success : AppColors::primary));
    }

    for (int i = 0; i < buttons.size(); ++i) {
        const Button button = buttons.at(i);
        QColor color = palette.color(QPalette::Text);
        if (button == Button::PauseResume && status == TransferStatus::Finished)
            color = AppColors::color(AppColors::success);
        else if (button == Button::PauseResume && status != TransferStatus::Transferring)
            color = AppColors::color(AppColors::danger);
        const QRect r = buttonRect(row, i, int(buttons.size()));
        // The 3 pixel inset on each side leaves 18 pixels, the size asked of the icon, and the
        // device pixel ratio keeps it sharp on scaled screens.
        painter->drawPixmap(r.adjusted(3, 3, -3, -3),
                            Icons::pixmap(iconOf(button, *task), color, kButton - 6, painter->device()->devicePixelRatioF()));
    }
    painter->restore();
}

bool TransferRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // The type has to be checked before the cast to QMouseEvent below. Returning false leaves the
    // event to the view, so a click outside the buttons can still act on the row.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    TransferTask* task = taskOf(index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!task || mouse->button() != Qt::LeftButton)
        return false;
    const Button button = buttonAt(option.rect.adjusted(6, 2, -6, -2), *task, mouse->position().toPoint());
    if (button == Button::None)
        return false;
    emit buttonClicked(task, button);
    return true;
}

bool TransferRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    TransferTask* task = taskOf(index);
    if (!task)
        return false;
    const Button button = buttonAt(option.rect.adjusted(6, 2, -6, -2), *task, event->pos());
    // Off the buttons this is empty, and the tooltip falls back to the task's error, or to its
    // title when there is none; both may be cut short in the painted row.
    QString text = tooltipOf(button, *task);
    if (text.isEmpty())
        text = task->error.value().isEmpty() ? task->title() : task->error.value();
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

} // namespace orvane::view
