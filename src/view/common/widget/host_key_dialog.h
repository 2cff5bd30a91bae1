#pragma once

#include <QDialog>

class QLabel;

namespace orvane::view {

/// Asks whether to trust a host key seen for the first time: the address,
/// the key type and its fingerprint (selectable, in a monospace font, so it
/// can be copied and compared). "信任并继续" accepts, "取消" or Escape refuses.
class HostKeyDialog : public QDialog {
    Q_OBJECT
public:
    HostKeyDialog(const QString& host, quint16 port, const QString& keyType, const QString& fingerprint,
                  QWidget* parent = nullptr);
    QLabel* fingerprintLabel() const { return m_fingerprint; }

private:
    QLabel* m_fingerprint;
};

/// Shows a `HostKeyDialog`; true when the user trusts the key.
bool askHostKey(const QString& host, quint16 port, const QString& keyType, const QString& fingerprint,
                QWidget* parent);

} // namespace orvane::view
