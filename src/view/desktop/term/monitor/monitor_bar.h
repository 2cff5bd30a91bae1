#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace orvane::view {

/// A rounded bar with a bold label inside, filled to a share in a colour;
/// a click runs `onClick`.
class MonitorBar : public QWidget {
    Q_OBJECT
public:
    MonitorBar(const QColor& fill, QWidget* parent = nullptr);

    void setValue(const QString& label, double fill);
    QString label() const { return m_label; }
    /// The filled share, 0 to 1.
    double fill() const { return m_fill; }
    std::function<void()> onClick;

    QSize sizeHint() const override { return {120, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    QString m_label;
    double m_fill = 0;
};

} // namespace orvane::view
