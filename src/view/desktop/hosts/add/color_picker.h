#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace orvane::view {

/// A colour picker: a saturation-value area (300 wide) over a hue bar, with
/// the colour's RGB, HSV and HSL readouts and its AARRGGBB text. Alpha is
/// kept from the colour it was given.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int areaWidth = 300;
    static constexpr int areaHeight = 180;
    static constexpr int hueHeight = 14;

    explicit ColorPicker(const QColor& initial, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    /// The RGB, HSV and HSL readouts as shown.
    QString readouts() const;

    /// Where the saturation-value area and the hue bar are drawn.
    QRect areaRect() const { return {0, 0, areaWidth, areaHeight}; }
    QRect hueRect() const { return {0, areaHeight + 10, areaWidth, hueHeight}; }

signals:
    /// Emitted when the user or `setColor` changed the colour.
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(const QPoint& at, bool press);
    void updateReadouts();

    QColor m_color;
    int m_hue = 0; // kept apart: grey colours have no hue of their own
    enum class Drag { None, Area, Hue } m_drag = Drag::None;
    QLabel* m_readouts;
};

} // namespace orvane::view
