#pragma once

#include <QWidget>

namespace orvane::view {

/// Every terminal colour scheme as a 120-pixel tile (its name in its
/// foreground on its background, swatches of background, foreground and
/// cursor), wrapped in rows; the current scheme has an accent border.
/// A click, or Enter/Space on the focused tile, makes a scheme current.
class SchemeTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileWidth = 120;
    static constexpr int tileHeight = 64;

    explicit SchemeTiles(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    /// The tile rectangle of scheme `index` at the current width.
    QRect tileRect(int index) const;
    int count() const { return int(m_names.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int columns(int width) const;
    void choose(int index);

    QStringList m_names;
    int m_focused = 0;
};

} // namespace orvane::view
