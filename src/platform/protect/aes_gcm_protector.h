#pragma once

#include "platform/protect/key_source.h"
#include "platform/protect/secret_protector.h"

#include <QMutex>

#include <map>
#include <memory>
#include <vector>

namespace orvane::platform {

/// Protects secrets with AES-256-GCM under a per-user key from a key source.
///
/// Protected form: format byte 1, the key source's id, a random 12-byte
/// nonce, the cipher text and the 16-byte tag; the first two bytes are
/// authenticated too. New data uses the first available source in
/// `sources`; data is read back with the source named inside it, so a
/// keyring that is missing today does not stop the key file's data from
/// being read, and the other way round.
class AesGcmProtector : public SecretProtector {
public:
    explicit AesGcmProtector(std::vector<std::shared_ptr<KeySource>> sources);

    std::optional<QByteArray> protect(const QByteArray& clear, QString* error) override;
    std::optional<QByteArray> unprotect(const QByteArray& data, QString* error) override;
    QString description() const override;

private:
    KeySource* primary();
    std::optional<QByteArray> keyOf(KeySource& source, QString* error);

    std::vector<std::shared_ptr<KeySource>> m_sources;
    QMutex m_mutex;
    std::map<quint8, QByteArray> m_keys;     // loaded keys by source id
    std::map<quint8, QString> m_failures;    // sources whose key could not be had
};

} // namespace orvane::platform
