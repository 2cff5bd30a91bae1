#pragma once

#include <QListWidget>

namespace orvane::view {

/// The chain of the jump chooser: a list whose entries can be dragged from
/// anywhere on their surface. It never moves rows itself; it reports the
/// move and the chooser rebuilds the list from the new chain.
class JumpChainList : public QListWidget {
    Q_OBJECT
public:
    explicit JumpChainList(QWidget* parent = nullptr);

    /// The gap (0 = before the first row, count() = after the last) that a
    /// drop at `point` (viewport coordinates) aims at.
    int dropGap(const QPoint& point) const;

signals:
    /// Emitted after a drop: the entry at position `from` goes to gap `to`.
    void entryMoved(int from, int to);

protected:
    void dropEvent(QDropEvent* event) override;
};

} // namespace orvane::view
