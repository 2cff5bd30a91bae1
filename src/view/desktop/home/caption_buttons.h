/*
 * Declares a caption strip that only asks for window actions through signals; its owner connects
 * them and performs them.
 */
#pragma once

#include <QWidget>

namespace orvane::view {

/// Minimise, maximise/restore and close, 138 × 30, drawn for a dark or a
/// light frame.
class CaptionButtons : public QWidget {
    Q_OBJECT
public:
    explicit CaptionButtons(QWidget* parent = nullptr);
    void setDarkStyle(bool dark);
    bool darkStyle() const { return m_dark; }

signals:
    void minimizeRequested();
    void maximizeToggled();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int buttonAt(const QPoint& pos) const;
    bool m_dark = true;
    // Number of the button under the pointer, 0 to 2 from the left, or -1 when there is none.
    int m_hover = -1;
};

} // namespace orvane::view
