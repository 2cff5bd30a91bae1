#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane::platform {

/// A place that keeps the user's 256-bit secret-protection key.
class KeySource {
public:
    virtual ~KeySource() = default;

    /// Identifies the source inside protected data, so data is always read
    /// back with the key it was protected with.
    virtual quint8 id() const = 0;

    /// Whether the source can be used now (may ask a service; cached).
    virtual bool available() = 0;

    /// The key, creating and keeping a new random one if there is none yet.
    virtual std::optional<QByteArray> loadOrCreateKey(QString* error) = 0;

    /// Where the key lives, for messages.
    virtual QString description() const = 0;

    static constexpr int keySize = 32;
};

} // namespace orvane::platform
