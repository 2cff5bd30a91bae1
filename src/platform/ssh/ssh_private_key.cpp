/*
 * Owns a libssh key handle and builds it from stored text. Parsing normalises and inspects the
 * text first, so that an unknown format or a missing pass phrase gets its own message before
 * libssh is asked to decode anything.
 */
#include "platform/ssh/ssh_private_key.h"

#include "platform/ssh/private_key_text.h"

#include <utility>

namespace orvane::platform {

SshPrivateKey::~SshPrivateKey()
{
    if (m_key)
        ssh_key_free(m_key);
}

// The source is left null, so its destructor frees nothing.
SshPrivateKey::SshPrivateKey(SshPrivateKey&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}

SshPrivateKey& SshPrivateKey::operator=(SshPrivateKey&& other) noexcept
{
    // Without this test, moving a key onto itself would free the handle and then keep it.
    if (this != &other) {
        if (m_key)
            ssh_key_free(m_key);
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

SshPrivateKey SshPrivateKey::parse(const QByteArray& text, const QByteArray& passphrase, QString* error)
{
    const QByteArray normalized = PrivateKeyText::normalize(text);
    const PrivateKeyText info = PrivateKeyText::inspect(normalized);
    if (info.format == PrivateKeyText::Format::Unknown) {
        *error = QStringLiteral("The private key is not in OpenSSH or PEM format");
        return {};
    }
    if (info.encrypted && passphrase.isEmpty()) {
        *error = QStringLiteral("The private key is protected by a pass phrase, and none was given");
        return {};
    }
    // Never a null pass phrase: for PEM keys libssh would then let OpenSSL
    // prompt on the terminal, which hangs a program without one.
    const QByteArray phrase = passphrase.isEmpty() ? QByteArray("") : passphrase;
    ssh_key key = nullptr;
    // The two null arguments mean there is no callback to ask for a pass phrase; `phrase` is all
    // libssh gets.
    const int rc = ssh_pki_import_privkey_base64(normalized.constData(), phrase.constData(), nullptr, nullptr, &key);
    if (rc != SSH_OK || key == nullptr) {
        if (key)
            ssh_key_free(key);
        *error = info.encrypted ? QStringLiteral("The pass phrase of the private key is wrong")
                                : QStringLiteral("The private key cannot be read (damaged or of an unsupported type)");
        return {};
    }
    // Ownership passes to the returned object, which frees the handle.
    return SshPrivateKey(key);
}

} // namespace orvane::platform
