/*
 * Runs the host editor as a modal dialog over one shared AddLogic. A tab click sets selectedTab
 * there, and the change signal makes showTab build the matching page, so typed values survive a
 * tab change because they live in the controller and not in the widgets. openEditor brackets all
 * this: it loads the form, runs the dialog and then drops the controller.
 */
#include "view/desktop/hosts/add/add_page.h"

#include "platform/registry/registry.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/basic_tab.h"
#include "view/desktop/hosts/add/certificate_tab.h"
#include "view/desktop/hosts/add/group_tab.h"
#include "view/desktop/hosts/add/jump/jump_host_chooser.h"
#include "view/desktop/hosts/add/terminal_tab.h"
#include <QCoreApplication>

namespace orvane::view {

// The title is picked once, from hostId, so the id has to be in the form before the dialog is
// constructed.
AddPage::AddPage(QWidget* parent)
    : TabbedDialog(AddLogic::instance().state.hostId.value().isEmpty() ? QCoreApplication::translate("AddPage", "添加主机")
                                                                        : QCoreApplication::translate("AddPage", "编辑主机"),
                   parent),
      m_logic(AddLogic::instance())
{
    setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }"));
    // 60 % of the window's width and 90 % of its height.
    resizeToWindow(0.6, 0.9, QSize(760, 560));
    addTabEntry(QStringLiteral("info"), QCoreApplication::translate("AddPage", "基本信息"), 0);
    addTabEntry(QStringLiteral("terminal"), QCoreApplication::translate("AddPage", "终端设置"), 1);
    // The last argument is the tab number that showTab understands, not the position in the
    // column, hence 5 in third place.
    addTabEntry(QStringLiteral("layers"), QCoreApplication::translate("AddPage", "跳板机"), 5);
    addTabDivider();
    addTabEntry(QStringLiteral("folder"), QCoreApplication::translate("AddPage", "分组管理"), 3);
    addTabEntry(QStringLiteral("key"), QCoreApplication::translate("AddPage", "证书管理"), 4);
    connect(this, &TabbedDialog::tabClicked, this, [this](int tab) { m_logic.changeTab(tab); });
    connect(&m_logic.selectedTab, &platform::ObservableBase::changed, this,
            [this] { showTab(m_logic.selectedTab.value()); });
    // Builds the first page by hand, as no change signal has been sent for the initial value.
    showTab(m_logic.selectedTab.value());
}

void AddPage::openEditor(const QString& hostId, QWidget* window)
{
    platform::Registry& registry = platform::Registry::instance();
    AddLogic& logic = AddLogic::instance();
    logic.state.hostId.set(hostId);
    // Loads the host before the page exists, so the first tab is built over a filled form.
    logic.edit();
    {
        // The inner scope destroys the dialog before the controller is removed; the page and its
        // tabs are built on a reference to that controller, which must outlive them.
        AddPage page(window);
        page.exec();
    }
    registry.remove<AddLogic>();
}

void AddPage::showTab(int tab)
{
    // Tab 2 shows the terminal settings too; unknown numbers the basic form.
    const int shown = (tab == 2) ? 1 : (tab == 1 || tab == 3 || tab == 4 || tab == 5) ? tab : 0;
    QWidget* page = nullptr;
    switch (shown) {
    case 1:
        page = new TerminalTab(m_logic, this);
        break;
    case 3:
        page = new GroupTab(this);
        break;
    case 4:
        page = new CertificateTab(this);
        break;
    case 5:
        page = new JumpHostChooser(m_logic, this);
        break;
    default: {
        auto* basic = new BasicTab(m_logic, this);
        // A save reported by the basic tab closes the dialog, which ends exec in openEditor.
        connect(basic, &BasicTab::saved, this, &QDialog::accept);
        page = basic;
        break;
    }
    }
    showPage(shown, page);
}

} // namespace orvane::view
