#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace orvane::platform {

/// Per-user protection of secret bytes at rest: what `protect` returns can be
/// turned back by `unprotect` only under the same user account of the same
/// machine (with the same key store), so a copied store folder does not give
/// its secrets away.
///
/// Implementations are safe to call from several threads.
class SecretProtector {
public:
    virtual ~SecretProtector() = default;

    /// The protected form of `clear`; nothing (and `error` set) when the
    /// protection service or its key is not available.
    virtual std::optional<QByteArray> protect(const QByteArray& clear, QString* error) = 0;

    /// The clear bytes of `data`; nothing (and `error` set) when `data` was
    /// protected for another account or key, or is damaged.
    virtual std::optional<QByteArray> unprotect(const QByteArray& data, QString* error) = 0;

    /// Where the protection comes from, for messages ("key file …").
    virtual QString description() const = 0;

    /// The protector for this user account: DPAPI on Windows; on Linux the
    /// desktop keyring when a Secret Service answers on the session bus,
    /// otherwise a key file readable only by the user.
    static std::shared_ptr<SecretProtector> forCurrentUser();
};

} // namespace orvane::platform
