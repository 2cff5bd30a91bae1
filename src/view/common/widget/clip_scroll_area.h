#pragma once

#include <QWidget>

class QScrollBar;

namespace orvane::view {

/// A vertical scroller that moves its content widget inside itself and lets
/// itself clip it, with a thin scroll bar at the right while the content is
/// taller. Unlike a scroll area it has no viewport to fill: whatever paints
/// behind it (a card, the translucent window) shows between the content's
/// children, and nothing of it is left see-through.
class ClipScrollArea : public QWidget {
public:
    explicit ClipScrollArea(QWidget* parent = nullptr);

    /// Takes `content` as the scrolled widget (reparented here); a previous
    /// one is deleted.
    void setWidget(QWidget* content);
    QWidget* widget() const { return m_content; }
    QScrollBar* verticalScrollBar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    QWidget* m_content = nullptr;
    QScrollBar* m_bar = nullptr;
};

} // namespace orvane::view
