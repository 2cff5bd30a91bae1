#pragma once

#include "core/storage/box.h"

#include <QMutex>
#include <QString>

#include <map>
#include <memory>

namespace orvane::core {

class AdapterRegistry;
class SecretCodec;

/// A store folder and the boxes opened from it. Opening a name that is
/// already open returns the same box without touching the files; openings
/// of one name from several threads wait for each other and share the box.
class Store {
public:
    /// A store over `folder` (created with the first box). `adapters`
    /// nullptr means the program's registry.
    Store(QString folder, std::shared_ptr<const SecretCodec> secrets,
          const AdapterRegistry* adapters = nullptr, bool readOnly = false);
    ~Store();

    QString folder() const { return m_folder; }

    /// The open box `name` (case-insensitive), opening it on first use.
    /// Nothing and `error` set when it cannot be opened; a later call tries again.
    std::shared_ptr<Box> openBox(const QString& name, QString* error = nullptr);

    /// Forgets every open box; a box closes (and releases its lock) once no
    /// one else holds it. The program never closes boxes; tests and the cli do.
    void closeAll();

private:
    const QString m_folder;
    const std::shared_ptr<const SecretCodec> m_secrets;
    const AdapterRegistry* const m_adapters;
    const bool m_readOnly;
    QMutex m_mutex;
    std::map<QString, std::shared_ptr<Box>> m_boxes;
};

} // namespace orvane::core
