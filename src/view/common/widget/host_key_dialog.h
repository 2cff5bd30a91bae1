#pragma once

#include "platform/ssh/ssh_host_key_info.h"

#include <QDialog>

class QLabel;

namespace orvane::view {

/// Asks whether to trust a host key seen for the first time: whose key it
/// is (`subject`: the host's name, or which jump host of the chain), the
/// address, the key type and its fingerprint (selectable, in a monospace
/// font, so it can be copied and compared). "信任并继续" accepts, "取消" or
/// Escape refuses.
class HostKeyDialog : public QDialog {
    Q_OBJECT
public:
    HostKeyDialog(const QString& subject, const platform::SshHostKeyInfo& info, QWidget* parent = nullptr);
    QLabel* fingerprintLabel() const { return m_fingerprint; }

private:
    QLabel* m_fingerprint;
};

/// Shows a `HostKeyDialog`; true when the user trusts the key.
bool askHostKey(const QString& subject, const platform::SshHostKeyInfo& info, QWidget* parent);

} // namespace orvane::view
