#pragma once

#include "core/logic/command_hints/shortcut_command.h"

#include <QRectF>
#include <QWidget>

class QTimer;
class QVariantAnimation;

namespace orvane::view {

/// The command-hint popup: 280 wide, rows of 54, at most four visible, the
/// selected row highlighted. With more than four hints a thin scroll bar
/// shows where the visible rows are, and keeping the selected row in view
/// scrolls smoothly (200 ms). While the assistant is asked, a bar moves
/// along the bottom of its entry. Keyboard only: it never takes the pointer.
class HintPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int visibleRows = 4;
    static constexpr int scrollMs = 200;

    explicit HintPopup(QWidget* parent);
    void setHints(const QList<core::ShortcutCommandPtr>& hints, int selected, bool aiLoading);
    /// The first row the popup scrolls to (where it is once scrolling ends).
    int scrollOffset() const { return m_offset; }
    /// Where the popup is now, in rows; between two offsets while scrolling.
    qreal scrollPosition() const { return m_position; }
    bool showsScrollBar() const { return m_hints.size() > visibleRows; }
    /// The scroll bar's thumb, empty when there is no scroll bar.
    QRectF scrollThumb() const;
    /// True while the assistant's progress bar moves.
    bool showsProgress() const;
    /// Where the progress bar is along its run, 0 to 1.
    qreal progressPhase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scrollTo(int offset);
    void paintRow(QPainter& p, int index, const QRect& r);
    void paintScrollBar(QPainter& p);
    void paintProgress(QPainter& p, const QRect& row);

    QList<core::ShortcutCommandPtr> m_hints;
    int m_selected = -1;
    int m_offset = 0;      ///< first visible row once scrolled
    qreal m_position = 0;  ///< first visible row now (fractional while scrolling)
    bool m_aiLoading = false;
    qreal m_phase = 0;
    QVariantAnimation* m_scroll;
    QTimer* m_progress;
};

} // namespace orvane::view
