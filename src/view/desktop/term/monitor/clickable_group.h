#pragma once

#include <QWidget>

#include <functional>

namespace orvane::view {

/// A row of small widgets that acts as one button: hand cursor, a press
/// with the left button runs `onClick`, Enter or Space too when it has the
/// keyboard focus.
class ClickableGroup : public QWidget {
    Q_OBJECT
public:
    explicit ClickableGroup(QWidget* parent = nullptr);
    std::function<void()> onClick;
    /// Optional: the tooltip, read each time it is about to show.
    std::function<QString()> tooltipText;

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace orvane::view
