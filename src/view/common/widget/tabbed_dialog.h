#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QStackedLayout;

namespace orvane::view {

/// The frame of the editors with a tab column: a frameless modal dialog
/// drawn as a rounded panel, centred over its parent's window, with a title
/// and a column of tab entries (150 wide) on the left, a close button at the
/// top right and the selected tab's page below it.
class TabbedDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 12;
    static constexpr int tabColumnWidth = 150;

    TabbedDialog(const QString& title, QWidget* parent = nullptr);

    /// `widthShare` and `heightShare` of the parent window's size, at least `minimum`.
    void resizeToWindow(double widthShare, double heightShare, QSize minimum);

    QListWidget* tabColumn() const { return m_tabs; }
    /// The page on the right.
    QWidget* currentTab() const { return m_current; }

signals:
    /// Emitted when the entry of tab `tab` is clicked.
    void tabClicked(int tab);

protected:
    /// Appends an entry for tab number `tab`.
    void addTabEntry(const QString& icon, const QString& label, int tab);
    /// Appends a divider line to the tab column.
    void addTabDivider();
    /// Highlights the entry of `tab` and shows `page` in place of the
    /// previous one, which is deleted unless it was shown with `keep`.
    void showPage(int tab, QWidget* page, bool keep = false);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* m_tabs;
    QStackedLayout* m_stack;
    QWidget* m_current = nullptr;
    bool m_keepCurrent = false;
};

} // namespace orvane::view
