#pragma once

#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// A host key offered by a server that the known_hosts file does not know yet.
struct SshHostKeyInfo {
    int hop = 0;  ///< 1-based jump host; 0 for the target
    QString host;
    quint16 port = 0;
    QString keyType;      ///< "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa" …
    QString fingerprint;  ///< "SHA256:…"
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SshHostKeyInfo)
