#pragma once

class QPushButton;

namespace orvane::view {

/// Gives the hosts page's import button its menu: "从 OpenSSH 配置导入…",
/// which opens `SshConfigImportDialog` for the current user. Later import
/// sources add their entries here.
void attachHostsImportMenu(QPushButton* button);

} // namespace orvane::view
