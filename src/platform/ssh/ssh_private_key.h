#pragma once

#include <QByteArray>
#include <QString>

#include <libssh/libssh.h>

namespace orvane::platform {

/// An owned libssh private key, parsed from a stored key text. Move-only.
/// Parsing may take a moment (pass phrases go through a slow key
/// derivation), so it runs on a connection's I/O thread, never on the
/// interface thread.
class SshPrivateKey {
public:
    SshPrivateKey() = default;
    ~SshPrivateKey();
    SshPrivateKey(SshPrivateKey&& other) noexcept;
    SshPrivateKey& operator=(SshPrivateKey&& other) noexcept;
    SshPrivateKey(const SshPrivateKey&) = delete;
    SshPrivateKey& operator=(const SshPrivateKey&) = delete;

    /// Parses an OpenSSH (ed25519, ECDSA, RSA) or PEM (RSA, EC) key text.
    /// The text is normalised first (see `PrivateKeyText::normalize`); an
    /// empty `passphrase` means none. On failure returns a null key and sets
    /// `error` to a sentence that says what is wrong (no pass phrase given,
    /// wrong pass phrase, unreadable key).
    static SshPrivateKey parse(const QByteArray& text, const QByteArray& passphrase, QString* error);

    bool isNull() const { return m_key == nullptr; }
    ssh_key handle() const { return m_key; }

private:
    explicit SshPrivateKey(ssh_key key) : m_key(key) {}
    ssh_key m_key = nullptr;
};

} // namespace orvane::platform
