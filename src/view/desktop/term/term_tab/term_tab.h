#pragma once

#include <QWidget>

class QHBoxLayout;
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

signals:
    /// Emitted when "+" is pressed (quick connect).
    void newTabRequested();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();
    void showTabMenu(const QString& key, const QPoint& globalPos);
    void updateScrollButtons();

    int m_pane;
    QToolButton* m_menuButton = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_right = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QList<QWidget*> m_tabs;
};

} // namespace orvane::view
