#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orvane::view {

/// A dimmed layer over the whole window (black at 60 %, fading in over
/// 200 ms) with one panel (300 × 450 unless asked otherwise) in its centre.
/// Clicking the dimmed area asks for removal (`dismissRequested`); clicking
/// the panel does not. Follows the window's size.
class FullScreenOverlayWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 200;
    static constexpr QSize panelSize{300, 450};

    /// Lays itself over `window` and puts `content` into its panel.
    FullScreenOverlayWidget(QWidget* window, QWidget* content, QSize panel = panelSize);

    QWidget* panel() const { return m_panel; }
    /// The dimming now, 0 to 0.6.
    qreal dim() const { return m_dim; }

signals:
    /// Emitted when the dimmed area outside the panel was clicked.
    void dismissRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();

    QWidget* m_panel = nullptr;
    QSize m_panelSize;
    qreal m_dim = 0;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace orvane::view
