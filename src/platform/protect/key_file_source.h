#pragma once

#include "platform/protect/key_source.h"

namespace orvane::platform {

/// The key in a file of its own that only the user may read (mode 0600 in a
/// 0700 folder), outside the store folder, so a copied store folder does not
/// carry its key along. Creation is atomic: concurrent first uses by two
/// processes end up with the same key.
class KeyFileSource : public KeySource {
public:
    static constexpr quint8 sourceId = 1;

    explicit KeyFileSource(QString path);

    /// "Orvane/store-secret.key" under the user's configuration folder.
    static QString defaultPath();

    quint8 id() const override { return sourceId; }
    bool available() override { return true; }
    std::optional<QByteArray> loadOrCreateKey(QString* error) override;
    QString description() const override;

    const QString& path() const { return m_path; }

private:
    std::optional<QByteArray> load(QString* error) const;
    bool create(QString* error) const;

    QString m_path;
};

} // namespace orvane::platform
