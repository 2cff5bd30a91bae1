#pragma once

#include "view/common/widget/tabbed_dialog.h"

namespace orvane::view {

class AddLogic;

/// The host editor: a dialog with rounded corners, a tab column on the left
/// ("基本信息", "终端设置", "跳板机", then "分组管理" and "证书管理") and the
/// selected tab on the right. All tabs share the registered `AddLogic`'s
/// form; a tab is built afresh each time it is selected.
class AddPage : public TabbedDialog {
    Q_OBJECT
public:
    /// Builds the editor over the registered `AddLogic` (created if needed).
    explicit AddPage(QWidget* parent = nullptr);

    /// Opens the editor for `hostId` (empty: a new host) over `window` and
    /// waits for it to close: registers a fresh `AddLogic` (or reuses one
    /// still registered), loads the host, and removes the controller again
    /// when the dialog closes, so that the next opening starts empty.
    static void openEditor(const QString& hostId, QWidget* window);

    // `currentTab()` is a `BasicTab`, `TerminalTab`, `JumpHostChooser`,
    // `GroupTab` or `CertificateTab`.

private:
    void showTab(int tab);

    AddLogic& m_logic;
};

} // namespace orvane::view
