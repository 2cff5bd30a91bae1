#pragma once

#include <QWidget>

namespace orvane::view {

/// Base of the cards shown over the main window (quick connect, shortcut
/// keys): paints a rounded, shadowed card in the window colour, takes the
/// focus on a click, closes on Escape and follows the window's size.
class CardOverlay : public QWidget {
    Q_OBJECT
public:
    /// A card over `window` whose fill has `fillOpacity` (0–1).
    CardOverlay(QWidget* window, double fillOpacity);

protected:
    /// Places the card for the window's current size.
    virtual void relayout() = 0;
    /// What Escape does (close the card or ask it to hide).
    virtual void dismiss() = 0;
    /// The widget a click on the card gives the focus to.
    virtual QWidget* focusTarget() { return this; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_fillOpacity;
};

} // namespace orvane::view
