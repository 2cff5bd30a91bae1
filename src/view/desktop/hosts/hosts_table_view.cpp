/*
 * Turns mouse, keyboard and scroll input on the hosts table into signals that carry a row number;
 * what a row's opening, ticking or deletion does is left to the receivers. A press records its row
 * and hit part, and the release emits only if it lands on the same pair. The highlighted row lives
 * in the delegate, which paints it, and its hit part is mirrored here so that unchanged moves cost
 * no repaint. Pointer and keyboard share that one highlight.
 */
#include "view/desktop/hosts/hosts_table_view.h"

#include "view/desktop/hosts/host_list_model.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QCoreApplication>

namespace orvane::view {

using Part = HostsRowDelegate::Part;

HostsTableView::HostsTableView(QWidget* parent) : QTableView(parent), m_delegate(new HostsRowDelegate(this))
{
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    // No selection is kept: Enter and Space act on the current index instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(10, 10));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Every row has the same height: the view then never asks the model
    // for row sizes, which keeps a long list as cheap as a short one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(50);
}

// With 100 rows, rows 10 to 19 on screen and a margin of 5 the result is {5, 24}. Without rows it
// is {0, -1}, so a loop from first to last does not run.
std::pair<int, int> HostsTableView::shownRows(int margin) const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return {0, -1};
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    // Below the last row: the rest of the list; no viewport yet: its top.
    if (last < 0)
        last = viewport()->height() > 0 ? rows - 1 : first;
    return {std::max(0, first - margin), std::min(rows - 1, last + margin)};
}

// Sets `index` in every case. Blank space also yields Part::Row, so a caller must check the index
// before it takes Row for a hit.
Part HostsTableView::partAt(const QPoint& point, QModelIndex* index) const
{
    *index = indexAt(point);
    if (!index->isValid())
        return Part::Row;
    return HostsRowDelegate::hitTest(visualRect(*index), index->column(), point);
}

void HostsTableView::setHover(int row, Part part)
{
    if (row == m_delegate->hoverRow() && part == m_hoverPart)
        return;
    // Read before the delegate is told of the new row, as the old row needs a repaint too.
    const int before = m_delegate->hoverRow();
    m_delegate->setHover(row, part);
    m_hoverPart = part;
    for (int r : {before, row}) {
        // The old row may lie past the end if rows were removed since it was marked; -1 stands for
        // no row.
        if (r >= 0 && model() && r < model()->rowCount())
            viewport()->update(QRect(0, rowViewportPosition(r), viewport()->width(), rowHeight(r)));
    }
}

void HostsTableView::hover(const QPoint& point)
{
    QModelIndex index;
    const Part part = partAt(point, &index);
    setHover(index.isValid() ? index.row() : -1, part);
    viewport()->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HostsTableView::mousePressEvent(QMouseEvent* event)
{
    QModelIndex index;
    m_pressedPart = partAt(event->position().toPoint(), &index);
    // Kept as a persistent index, so it follows its row when rows are inserted or moved before the
    // release, and turns invalid if the row is removed.
    m_pressed = index;
    QTableView::mousePressEvent(event);
}

void HostsTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QModelIndex index;
    const Part part = partAt(event->position().toPoint(), &index);
    // Columns are not compared: a press and a release in different cells of one row still match if
    // both hit the same part.
    const bool sameTarget = event->button() == Qt::LeftButton && index.isValid() && m_pressed.isValid() &&
                            index.row() == m_pressed.row() && part == m_pressedPart;
    m_pressed = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    if (!sameTarget)
        return;
    // The signal may change the model (a deleted host): the index is not used after it.
    const int row = index.row();
    switch (part) {
    case Part::CheckBox: emit tickRequested(row); break;
    case Part::Edit: emit editRequested(row); break;
    case Part::Delete: emit deleteRequested(row); break;
    case Part::Row:
        // A click beside the icons in the actions column does nothing, so a near miss does not
        // open the host.
        if (index.column() != HostListModel::ActionsColumn)
            emit openRequested(row);
        break;
    }
}

// Qt sends this event in place of the second press. With the base class not called and m_pressed
// still invalid, the release that follows matches nothing either.
void HostsTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of a double click opened the host already; the second
    // must not open it again.
    event->accept();
}

void HostsTableView::mouseMoveEvent(QMouseEvent* event)
{
    hover(event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

void HostsTableView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit openRequested(current.row());
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_Space) {
        emit tickRequested(current.row());
        return;
    }
    QTableView::keyPressEvent(event);
}

bool HostsTableView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        // When the pointer leaves, the highlight returns to the keyboard's row if the table has
        // focus, else it goes out.
        setHover(hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1, Part::Row);
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        QModelIndex index;
        const Part part = partAt(help->pos(), &index);
        // These parts come only with a valid index, so its rectangle can be used below; the tip
        // vanishes once the pointer leaves the icon.
        if (part == Part::Edit || part == Part::Delete) {
            QToolTip::showText(help->globalPos(), part == Part::Edit ? QCoreApplication::translate("HostsTableView", "编辑") : QCoreApplication::translate("HostsTableView", "删除"),
                               viewport(), HostsRowDelegate::partRect(visualRect(index), part));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void HostsTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        emit shownRowsChanged();
}

void HostsTableView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that a receiver calling `shownRows` sees the new size.
    QTableView::resizeEvent(event);
    emit shownRowsChanged();
}

void HostsTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moving with the keyboard marks the row as the pointer would.
    if (current.isValid() && hasFocus())
        setHover(current.row(), Part::Row);
}

} // namespace orvane::view
