/*
 * Keeps a list of record adapters in which each type id and each C++ type occurs at most once. add
 * checks both under the write lock, and the two lookups scan the list under the read lock, so
 * lookups can run side by side. Adapters are not removed, so a pointer from a lookup stays valid
 * as long as its registry.
 */
#include "core/storage/adapter_registry.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace orvane::core {

AdapterRegistry& AdapterRegistry::instance()
{
    static AdapterRegistry registry;
    return registry;
}

bool AdapterRegistry::add(RecordAdapter adapter, QString* error)
{
    auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (adapter.typeId > RecordAdapter::maxTypeId)
        return refuse(QStringLiteral("Type id %1 of %2 is above %3")
                          .arg(adapter.typeId).arg(adapter.typeName).arg(RecordAdapter::maxTypeId));
    QWriteLocker lock(&m_lock);
    for (const auto& existing : m_adapters) {
        // Both matching means a repeated registration, which succeeds and keeps the first adapter.
        // Only one matching is a conflict and is refused with its own message.
        const bool sameId = existing->typeId == adapter.typeId;
        const bool sameType = existing->type == adapter.type;
        if (sameId && sameType)
            return true;
        if (sameId)
            return refuse(QStringLiteral("There is already an adapter for type id %1 (%2)")
                              .arg(adapter.typeId).arg(existing->typeName));
        if (sameType)
            return refuse(QStringLiteral("%1 is already registered under type id %2")
                              .arg(adapter.typeName).arg(existing->typeId));
    }
    m_adapters.push_back(std::make_unique<RecordAdapter>(std::move(adapter)));
    return true;
}

const RecordAdapter* AdapterRegistry::forTypeId(int typeId) const
{
    QReadLocker lock(&m_lock);
    for (const auto& adapter : m_adapters) {
        if (adapter->typeId == typeId)
            return adapter.get();
    }
    return nullptr;
}

const RecordAdapter* AdapterRegistry::forType(std::type_index type) const
{
    QReadLocker lock(&m_lock);
    for (const auto& adapter : m_adapters) {
        if (adapter->type == type)
            return adapter.get();
    }
    return nullptr;
}

QString readableTypeName(std::type_index type)
{
#if defined(__GNUG__)
    int status = 0;
    // With GCC or Clang, type.name() is a mangled name: N6orvane4core9HostModelE becomes
    // orvane::core::HostModel. The result is allocated with malloc, so it must be released with
    // free.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
    std::free(demangled);
#endif
    // Reached when demangling fails or is not available; the raw name still identifies the type in
    // a message.
    return QString::fromUtf8(type.name());
}

} // namespace orvane::core
