#pragma once

#include "core/storage/record_adapter.h"

#include <QReadWriteLock>
#include <QString>

#include <memory>
#include <typeindex>
#include <vector>

namespace orvane::core {

/// The record types the store can write and read, by type id and by C++
/// type. The program registers its thirteen records once at start-up,
/// before any box is read (`registerRecordAdapters`); tests may build
/// registries of their own.
class AdapterRegistry {
public:
    /// The registry the program's store uses.
    static AdapterRegistry& instance();

    AdapterRegistry() = default;
    AdapterRegistry(const AdapterRegistry&) = delete;
    AdapterRegistry& operator=(const AdapterRegistry&) = delete;

    /// Registers `adapter`. Registering the same type under the same id again
    /// changes nothing; a taken type id, a type registered under another id
    /// or an id above `RecordAdapter::maxTypeId` is refused (false, `error`).
    bool add(RecordAdapter adapter, QString* error = nullptr);

    template <class Adapter>
    bool add(QString* error = nullptr) { return add(RecordAdapter::of<Adapter>(), error); }

    /// The adapter registered under `typeId`, or nullptr.
    const RecordAdapter* forTypeId(int typeId) const;
    /// The adapter of the record type `type`, or nullptr.
    const RecordAdapter* forType(std::type_index type) const;

private:
    mutable QReadWriteLock m_lock;
    std::vector<std::unique_ptr<RecordAdapter>> m_adapters; // stable addresses
};

/// Readable name of a C++ type for messages ("orvane::core::HostModel").
QString readableTypeName(std::type_index type);

} // namespace orvane::core
