#include "view/desktop/hosts/add/jump/jump_chain_list.h"

#include <QDropEvent>
#include <QTimer>

namespace orvane::view {

JumpChainList::JumpChainList(QWidget* parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDropIndicatorShown(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; outline: none; }"
                                 "QListWidget::item:selected { background: transparent; }"));
}

int JumpChainList::dropGap(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return point.y() < 0 ? 0 : count();
    const QRect rect = visualRect(index);
    return point.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void JumpChainList::dropEvent(QDropEvent* event)
{
    if (event->source() != this || currentRow() < 0) {
        event->ignore();
        return;
    }
    const int from = currentRow();
    const int to = dropGap(event->position().toPoint());
    // Not a move as far as the view knows: it must not remove the dragged row.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drag is still running; rebuild the list once it has returned.
    QTimer::singleShot(0, this, [this, from, to] { emit entryMoved(from, to); });
}

} // namespace orvane::view
