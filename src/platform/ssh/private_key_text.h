#pragma once

#include <QByteArray>

namespace orvane::platform {

/// What the text of a stored private key says about itself, read before the
/// key is handed to libssh (so an encrypted key without a pass phrase fails
/// at once instead of waiting on a prompt).
struct PrivateKeyText {
    enum class Format {
        Unknown,
        OpenSsh,  ///< "-----BEGIN OPENSSH PRIVATE KEY-----"
        Pem,      ///< "-----BEGIN RSA/EC/DSA PRIVATE KEY-----" (traditional PEM)
        Pkcs8,    ///< "-----BEGIN [ENCRYPTED ]PRIVATE KEY-----"
    };

    Format format = Format::Unknown;
    bool encrypted = false;

    /// Trims white space around the text and turns every "\r\n" into "\n":
    /// keys pasted on Windows or with blank lines around them parse alike.
    static QByteArray normalize(const QByteArray& text);

    /// Reads the armour (and, for the OpenSSH container, the cipher name in
    /// its header) of a normalised key text.
    static PrivateKeyText inspect(const QByteArray& normalized);
};

} // namespace orvane::platform
