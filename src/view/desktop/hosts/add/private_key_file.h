#pragma once

#include <QString>

namespace orvane::view {

/// A private key read from a file for the key dialog: its text, or why it
/// cannot be used (a public key, not a key at all, unreadable), and whether
/// it needs a pass phrase.
struct PrivateKeyFile {
    QString text;
    /// For the user; empty when `text` is a private key.
    QString error;
    bool encrypted = false;
    /// "OpenSSH" or "PEM" (PKCS#8 counts as PEM).
    QString format;

    bool ok() const { return error.isEmpty(); }
    static PrivateKeyFile read(const QString& path);
};

} // namespace orvane::view
