/*
 * Shows the snippet form and the group management as two pages of one dialog. A click on a tab
 * only changes the state in CommandLogic; the change signal of that state then calls showTab(), so
 * a tab chosen elsewhere in the program takes the same path.
 */
#include "view/desktop/term/command/add_command.h"

#include "view/desktop/term/command/command_group.h"
#include "view/desktop/term/command/command_info.h"
#include "view/desktop/term/command/command_logic.h"
#include <QCoreApplication>

namespace orvane::view {

AddCommand::AddCommand(QWidget* parent) : TabbedDialog(QCoreApplication::translate("AddCommand", "快捷命令"), parent)
{
    setObjectName(QStringLiteral("AddCommand"));
    setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }"));
    resizeToWindow(0.5, 0.9, QSize(640, 560));
    addTabEntry(QStringLiteral("code"), QCoreApplication::translate("AddCommand", "添加命令"), 0);
    addTabEntry(QStringLiteral("folder"), QCoreApplication::translate("AddCommand", "分组管理"), 1);
    CommandLogic& logic = CommandLogic::instance();
    connect(this, &TabbedDialog::tabClicked, this, [&logic](int tab) { logic.changeAddSelectedTab(tab); });
    connect(&logic.state.addSelectedTab, &platform::ObservableBase::changed, this,
            [this, &logic] { showTab(logic.state.addSelectedTab.value()); });
    // The signal reports later changes only, so the current tab is shown by hand.
    showTab(logic.state.addSelectedTab.value());
}

AddCommand* AddCommand::open(QWidget* window)
{
    auto* dialog = new AddCommand(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// Pages are created on their first visit. CommandInfo reads the command being edited in its
// constructor, so that state must be set before the form is first shown.
void AddCommand::showTab(int tab)
{
    if (tab == 1) {
        if (!m_groups)
            m_groups = new CommandGroup(this);
        showPage(1, m_groups, true);
        return;
    }
    if (!m_form) {
        auto* form = new CommandInfo(this);
        connect(form, &CommandInfo::saved, this, &QDialog::accept);
        m_form = form;
    }
    showPage(0, m_form, true);
}

} // namespace orvane::view
