#pragma once

#include <QWidget>

class QLabel;
class QSplitter;
class QStackedWidget;

namespace orvane::view {

class TermTab;
class TermWidget;

/// The terminal page: the main pane (tab strip and terminal), the split
/// pane while it has sessions, and the side panel.
class TermPage : public QWidget {
    Q_OBJECT
public:
    explicit TermPage(QWidget* parent = nullptr);
    TermWidget* terminal(int pane) const { return pane == 0 ? m_main : m_split; }

private:
    void updatePanes();

    TermTab* m_mainTabs = nullptr;
    TermTab* m_splitTabs = nullptr;
    TermWidget* m_main = nullptr;
    TermWidget* m_split = nullptr;
    QWidget* m_splitPane = nullptr;
    QStackedWidget* m_mainStack = nullptr;
    QLabel* m_mainEmpty = nullptr;
    QWidget* m_panel = nullptr;
    QSplitter* m_splitter = nullptr;
};

} // namespace orvane::view
