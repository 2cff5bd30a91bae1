#pragma once

#include <QDialog>

class QListWidget;
class QStackedLayout;

namespace orvane::view {

class AddLogic;

/// The host editor: a dialog with rounded corners, a tab column on the left
/// ("基本信息", "终端设置", "跳板机", then "分组管理" and "证书管理") and the
/// selected tab on the right. All tabs share the registered `AddLogic`'s
/// form; a tab is built afresh each time it is selected.
class AddPage : public QDialog {
    Q_OBJECT
public:
    /// Builds the editor over the registered `AddLogic` (created if needed).
    explicit AddPage(QWidget* parent = nullptr);

    /// Opens the editor for `hostId` (empty: a new host) over `window` and
    /// waits for it to close: registers a fresh `AddLogic` (or reuses one
    /// still registered), loads the host, and removes the controller again
    /// when the dialog closes, so that the next opening starts empty.
    static void openEditor(const QString& hostId, QWidget* window);

    /// The widget of the selected tab (a `BasicTab`, `TerminalTab`,
    /// `JumpHostChooser`, `GroupTab` or `CertificateTab`).
    QWidget* currentTab() const { return m_current; }
    QListWidget* tabColumn() const { return m_tabs; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTab(int tab);

    AddLogic& m_logic;
    QListWidget* m_tabs;
    QStackedLayout* m_stack;
    QWidget* m_current = nullptr;
};

} // namespace orvane::view
