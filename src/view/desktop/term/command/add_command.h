#pragma once

#include "view/common/widget/tabbed_dialog.h"

namespace orvane::view {

/// The add/edit dialog of the snippets page: half the window's width and
/// 90 % of its height, with the entries "添加命令" (the snippet form,
/// `CommandInfo`) and "分组管理" (the groups, `CommandGroup`) on the left.
/// The shown tab follows `CommandLogic`'s `addSelectedTab`; the dialog
/// closes once the form saved.
class AddCommand : public TabbedDialog {
    Q_OBJECT
public:
    explicit AddCommand(QWidget* parent = nullptr);

    /// Opens the dialog over `window` without waiting; it deletes itself when closed.
    static AddCommand* open(QWidget* window);

private:
    void showTab(int tab);

    // Both tabs live as long as the dialog: what was typed in the form
    // survives a visit to the groups.
    QWidget* m_form = nullptr;
    QWidget* m_groups = nullptr;
};

} // namespace orvane::view
