#pragma once

#include "view/desktop/term/panel_view.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVariantAnimation;

namespace orvane::view {

class TermDivider;
class TermTab;
class TermWidget;

/// The terminal page, left to right above the status bar: the main pane
/// (tab strip and terminal, or the quick-connect card when it has no
/// session), the split divider and split pane while the split pane has
/// sessions, the side panel's divider and the side panel while it is open.
class TermPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int splitDividerWidth = 10;
    static constexpr int panelDividerWidth = 9;
    static constexpr int panelAnimationMs = 200;
    static constexpr double minSplitRatio = 0.3;
    static constexpr double maxSplitRatio = 0.7;
    static constexpr double minPanelWidth = 300;
    static constexpr double maxPanelWidth = 600;

    explicit TermPage(QWidget* parent = nullptr);
    TermWidget* terminal(int pane) const { return pane == 0 ? m_main : m_split; }
    TermTab* tabs(int pane) const { return pane == 0 ? m_mainTabs : m_splitTabs; }
    /// Share of the row's width the main pane takes while the split pane shows.
    double splitRatio() const { return m_splitRatio; }
    /// The width the side panel is drawn with now (follows `panelWidth` in 200 ms).
    double shownPanelWidth() const { return m_panelShown; }
    TermDivider* splitDivider() const { return m_splitDivider; }
    TermDivider* panelDivider() const { return m_panelDivider; }
    /// What the pane's area shows: 0 terminal, 1 "终端区" placeholder, 2 quick-connect card.
    int paneContent(int pane) const;
    /// The side panel's current content widget and the dragging placeholder.
    QWidget* panelContent() const { return m_panelContent; }
    QWidget* panelPlaceholder() const { return m_panelPlaceholder; }
    QWidget* statusBar() const { return m_statusBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// A new interface language: the placeholders are translated again, the
    /// side panel's view and the status bar built again.
    void changeEvent(QEvent* event) override;

private:
    QStackedWidget* buildPane(int pane, TermTab*& tabs, TermWidget*& terminal, QWidget*& paneWidget);
    void updatePanes();
    void updatePanel();
    void updatePanelContent();
    /// The main pane's current session key, or "" when the pane is empty.
    static QString currentMainKey();
    void updateStatusBar();
    void layoutRow();

    QWidget* m_row = nullptr;
    QWidget* m_mainPane = nullptr;
    QWidget* m_splitPane = nullptr;
    TermTab* m_mainTabs = nullptr;
    TermTab* m_splitTabs = nullptr;
    TermWidget* m_main = nullptr;
    TermWidget* m_split = nullptr;
    QStackedWidget* m_mainStack = nullptr;
    QStackedWidget* m_splitStack = nullptr;
    TermDivider* m_splitDivider = nullptr;
    TermDivider* m_panelDivider = nullptr;
    QWidget* m_panel = nullptr;
    QStackedWidget* m_panelStack = nullptr;
    QWidget* m_panelPlaceholder = nullptr;
    QPointer<QWidget> m_panelContent;
    QWidget* m_statusSlot = nullptr;
    QPointer<QWidget> m_statusBar;
    QVariantAnimation* m_panelAnimation = nullptr;
    double m_splitRatio = 0.5;
    double m_panelShown = 0;
    double m_panelTarget = 0;
    QString m_panelContentKey;
    std::optional<PanelView> m_panelContentView;
    QString m_statusKey;
    bool m_focusBeforePlaceholder[2] = {false, false};
};

} // namespace orvane::view
