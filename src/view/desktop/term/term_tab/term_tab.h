#pragma once

#include "core/session/pane.h"

#include <QWidget>

class QHBoxLayout;
class QToolButton;
class QVariantAnimation;

namespace orvane::view {

class TabRow;

/// The tab strip of one pane: (main pane) the menu button, "+", scroll
/// buttons and one tab per session with its host name (numbered when the
/// pane holds several tabs of one host), a close cross on hover, a red dot
/// when disconnected and the current tab in the primary colour.
class TermTab : public QWidget {
    Q_OBJECT
public:
    explicit TermTab(core::Pane pane, QWidget* parent = nullptr);
    core::Pane pane() const { return m_pane; }
    /// The tab buttons, in order (for tests and keyboard access).
    QList<QWidget*> tabs() const { return m_tabs; }
    bool canScrollLeft() const { return m_canScrollLeft; }
    bool canScrollRight() const { return m_canScrollRight; }
    /// How far the row of tabs is scrolled, in pixels, and how far it can be.
    int scrollOffset() const;
    int scrollMaximum() const;
    /// Scrolls at once (the wheel does this).
    void setScrollOffset(int offset);
    QToolButton* plusButton() const { return m_plus; }
    QToolButton* menuButton() const { return m_menuButton; }
    /// Scrolls the row by `dx` pixels (200 ms, ease out).
    void scrollBy(int dx);
    /// True when the strip reaches the window's right edge (no split pane to
    /// its right, no side panel).
    bool reachesRightEdge() const;

    /// Black or white, whichever reads on `background` (black above luminance 0.5).
    static QColor textOn(const QColor& background);
    /// The tab's title: the host's name, followed by " (n)" when the pane
    /// holds more than one tab of that host (n counts them in the row's order).
    static QString titleOf(const QString& key, core::Pane pane);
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
    /// Animates the row to `offset` (clamped).
    void animateTo(int offset);
    /// Scrolls the current session's tab into view (200 ms).
    void showCurrentTab();
    QWidget* currentTab() const;

    core::Pane m_pane;
    QHBoxLayout* m_layout = nullptr;
    QToolButton* m_menuButton = nullptr;
    QToolButton* m_plus = nullptr;
    QVariantAnimation* m_scrollAnimation = nullptr;
    /// True while the row scrolls to show the current tab.
    bool m_followCurrent = false;
    bool m_canScrollLeft = false;
    bool m_canScrollRight = true;
    QToolButton* m_left = nullptr;
    QToolButton* m_right = nullptr;
    TabRow* m_row = nullptr;
    QList<QWidget*> m_tabs;
};

} // namespace orvane::view
