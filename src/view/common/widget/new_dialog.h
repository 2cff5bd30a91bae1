#pragma once

#include <QColor>
#include <QDialog>

namespace orvane::view {

/// The panel colour of a dialog, always opaque: the page background, or when
/// frosted its lightness ×0.85 at opacity 0.65 (light) or ×1.5 at opacity 0.5
/// (dark) laid over the page background.
QColor dialogPanelColor(const QColor& pageBackground, bool frosted, bool dark);

/// A modal dialog over the window that closes when the user clicks outside
/// its panel. The panel (given width, radius 20, `padding` on every side)
/// holds `content`, which the dialog takes ownership of.
class NewDialog : public QDialog {
    Q_OBJECT
public:
    NewDialog(bool frosted, QWidget* content, int width, int padding, QWidget* parent);
    QWidget* panel() const { return m_panel; }
    /// A dialog that is not dismissible closes only through its own buttons
    /// (`accept`, or `done`): neither a click outside nor Escape closes it.
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* m_panel;
    QColor m_panelColor;
    bool m_dismissible = true;
};

/// Shows `content` in a `NewDialog` over the main window; returns the dialog
/// (deleted when closed). `exec` it for a blocking answer.
NewDialog* showNewDialog(bool frosted, QWidget* content, int width, int padding = 16);

} // namespace orvane::view
