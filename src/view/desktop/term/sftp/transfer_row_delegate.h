#pragma once

#include <QStyledItemDelegate>

namespace orvane::core {
class TransferTask;
}

namespace orvane::view {

/// Paints one transfer: its name (green once finished) and direction, its
/// figures or why it stopped, a progress bar, and the row's buttons —
/// pause/resume, show the download in the file manager, cancel — which it
/// also answers (no widget per row).
class TransferRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Button { None, PauseResume, ShowInFolder, Cancel };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    /// The line under the name: "a kb/b kb", or the state when not moving.
    static QString figuresOf(const core::TransferTask& task);
    /// The buttons a task's row shows, left to right.
    static QList<Button> buttonsOf(const core::TransferTask& task);

signals:
    void buttonClicked(core::TransferTask* task, orvane::view::TransferRowDelegate::Button button);

private:
    static QRect buttonRect(const QRect& row, int position, int count);
    Button buttonAt(const QRect& row, const core::TransferTask& task, const QPoint& point) const;
};

} // namespace orvane::view
