/*
 * Builds the import button's drop-down menu and ties its entry to the import dialog.
 */
#include "view/desktop/hosts/import/hosts_import_menu.h"

#include "view/desktop/hosts/import/ssh_config_import_dialog.h"

#include <QMenu>
#include <QPushButton>
#include <QCoreApplication>

namespace orvane::view {

void attachHostsImportMenu(QPushButton* button)
{
    button->setObjectName(QStringLiteral("HostsImportButton"));
    // The button must own the menu as parent, because `setMenu` does not take ownership.
    auto* menu = new QMenu(button);
    QAction* sshConfig = menu->addAction(QCoreApplication::translate("HostsImportMenu", "从 OpenSSH 配置导入…"));
    sshConfig->setObjectName(QStringLiteral("ImportSshConfigAction"));
    sshConfig->setToolTip(QStringLiteral("~/.ssh/config"));
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(sshConfig, &QAction::triggered, button, [button] { openSshConfigImport(button); });
    button->setMenu(menu);
}

} // namespace orvane::view
