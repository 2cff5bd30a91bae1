#pragma once

#include "platform/protect/key_source.h"

#include <QMutex>

#include <optional>

namespace orvane::platform {

/// The key kept in the desktop keyring (through QtKeychain), used when a
/// Secret Service answers on the session bus.
class KeyringKeySource : public KeySource {
public:
    static constexpr quint8 sourceId = 2;

    /// `service` and `entry` name the keyring item (tests use their own).
    explicit KeyringKeySource(QString service = QStringLiteral("Orvane"),
                              QString entry = QStringLiteral("store-secret-key"));

    quint8 id() const override { return sourceId; }
    bool available() override;
    std::optional<QByteArray> loadOrCreateKey(QString* error) override;
    QString description() const override;

private:
    QString m_service;
    QString m_entry;
    QMutex m_mutex;
    std::optional<bool> m_available;
};

} // namespace orvane::platform
