#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;

namespace orvane::view {

/// The tab strip of one pane: (main pane) the menu button, "+", scroll
/// buttons and one tab per session with its host name, a close cross on
/// hover, red text when disconnected and the current tab in the primary colour.
class TermTab : public QWidget {
    Q_OBJECT
public:
    explicit TermTab(int pane, QWidget* parent = nullptr);
    int pane() const { return m_pane; }
    /// The tab buttons, in order (for tests and keyboard access).
    QList<QWidget*> tabs() const { return m_tabs; }
    bool canScrollLeft() const { return m_canScrollLeft; }
    bool canScrollRight() const { return m_canScrollRight; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QToolButton* plusButton() const { return m_plus; }
    QToolButton* menuButton() const { return m_menuButton; }
    /// Scrolls the row by `dx` pixels (200 ms, ease out).
    void scrollBy(int dx);
    /// True when the strip reaches the window's right edge (no split pane to
    /// its right, no side panel).
    bool reachesRightEdge() const;

    /// Black or white, whichever reads on `background` (black above luminance 0.5).
    static QColor textOn(const QColor& background);
    /// Closes a session from its tab; when both panes are then empty the
    /// hosts list shows with the menu expanded to 250.
    static void closeTab(const QString& key);
    static void backToHostsWhenEmpty();

signals:
    /// Emitted when "+" is pressed (the quick-connect overlay opens).
    void newTabRequested();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showTabMenu(const QString& key, const QPoint& globalPos);
    void updateScrollButtons();
    void updatePadding();

    int m_pane;
    QHBoxLayout* m_layout = nullptr;
    QToolButton* m_menuButton = nullptr;
    QToolButton* m_plus = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    QPropertyAnimation* m_scrollAnimation = nullptr;
    bool m_canScrollLeft = false;
    bool m_canScrollRight = true;
    QToolButton* m_left = nullptr;
    QToolButton* m_right = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QList<QWidget*> m_tabs;
};

} // namespace orvane::view
