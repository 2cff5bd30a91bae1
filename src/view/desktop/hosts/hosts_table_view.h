#pragma once

#include "view/desktop/hosts/hosts_row_delegate.h"

#include <QPersistentModelIndex>
#include <QTableView>

namespace orvane::view {

/// The hosts list's table: rows painted by `HostsRowDelegate`, clicks
/// routed by what they hit (the check box ticks, the icons edit or delete,
/// anywhere else opens the host), Enter opens and Space ticks the current
/// row. It tells when the rows on screen may have changed, so that only
/// those are pinged.
class HostsTableView : public QTableView {
    Q_OBJECT
public:
    explicit HostsTableView(QWidget* parent = nullptr);

    HostsRowDelegate* rowDelegate() const { return m_delegate; }
    /// The first and last row on screen, widened by `margin` rows each
    /// way and clamped to the model; an empty range when there are no rows.
    std::pair<int, int> shownRows(int margin) const;

signals:
    void openRequested(int row);
    void tickRequested(int row);
    void editRequested(int row);
    void deleteRequested(int row);
    /// The rows on screen may have changed (scroll, resize, new rows).
    void shownRowsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    HostsRowDelegate::Part partAt(const QPoint& point, QModelIndex* index) const;
    void hover(const QPoint& point);
    void setHover(int row, HostsRowDelegate::Part part);

    HostsRowDelegate* m_delegate;
    QPersistentModelIndex m_pressed;
    HostsRowDelegate::Part m_pressedPart = HostsRowDelegate::Part::Row;
    HostsRowDelegate::Part m_hoverPart = HostsRowDelegate::Part::Row;
};

} // namespace orvane::view
