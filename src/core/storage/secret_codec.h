#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace orvane::platform {
class SecretProtector;
}

namespace orvane::core {

/// Turns the clear text of a secret field into its stored form and back.
///
/// Stored form: `marker()` followed by the Base64 text of the bytes the
/// platform protector makes of the field's UTF-8 bytes. Empty values are
/// stored as they are. A stored value without the marker is clear text from
/// a file written without protection and reads unchanged.
class SecretCodec {
public:
    /// A codec over `protector`; without one, protecting fails and marked
    /// values cannot be read.
    explicit SecretCodec(std::shared_ptr<platform::SecretProtector> protector);
    ~SecretCodec();

    /// The text that introduces a protected value.
    static QString marker();
    static bool isProtected(const QString& stored);

    /// The stored form of `clear`; nothing and `error` set when it cannot be
    /// protected (the caller must then not store the field at all).
    std::optional<QString> protect(const QString& clear, QString* error) const;

    /// The clear text of `stored`; nothing and `error` set when a protected
    /// value cannot be turned back (another account's store, lost key).
    std::optional<QString> unprotect(const QString& stored, QString* error) const;

private:
    std::shared_ptr<platform::SecretProtector> m_protector;
};

} // namespace orvane::core
