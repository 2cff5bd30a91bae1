#pragma once

#include <QWidget>

namespace orvane::view {

/// A vertical divider of the terminal page with a left-right resize
/// pointer. It reports presses, horizontal drag steps (in pixels, since the
/// previous step) and the end of a drag; Left and Right move it by
/// `keyStep` pixels when it has the keyboard focus. `bar` draws the short
/// 5 × 100 bar of the side panel's divider instead of a full-height line.
class TermDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int keyStep = 20;

    TermDivider(int width, bool bar, QWidget* parent = nullptr);
    bool dragging() const { return m_dragging; }

signals:
    /// Emitted when a mouse button goes down on the divider.
    void pressed();
    /// Emitted when the first movement of a drag begins.
    void dragStarted();
    /// Emitted for each drag step with the horizontal distance moved.
    void dragged(double dx);
    /// Emitted when the button is released or the drag is cancelled.
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finish();

    bool m_bar;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_hover = false;
    double m_lastX = 0;
};

} // namespace orvane::view
