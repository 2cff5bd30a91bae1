#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace orvane::platform {

/// Process-wide registry of long-lived services and controllers, keyed by type.
///
/// Rules every component relies on:
/// - `put` of a type that is already present keeps the registered instance and
///   discards the new one, returning the registered instance. So each
///   component can "put" what it needs and whichever asks first creates it.
/// - `get` creates the service with its default constructor on first ask.
/// - Services are removed only all together, by `shutdown`. Per-dialog
///   controllers are the one exception: their opener `remove`s them when the
///   dialog closes, so that the next opening starts afresh.
///
/// The registry belongs to the interface thread; it is not meant to be used
/// from I/O threads.
class Registry {
public:
    /// The one registry of the process.
    static Registry& instance();

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry();

    /// Registers `service` unless a `T` is already present; returns the
    /// registered instance either way.
    template <typename T>
    T& put(std::unique_ptr<T> service)
    {
        auto key = std::type_index(typeid(T));
        if (auto it = m_entries.find(key); it != m_entries.end())
            return *static_cast<T*>(it->second.object);
        T& ref = *service;
        insert(key, service.release(), [](void* p) { delete static_cast<T*>(p); });
        return ref;
    }

    /// The registered `T`, or nullptr.
    template <typename T>
    T* find() const
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : static_cast<T*>(it->second.object);
    }

    /// The registered `T`, created by `factory` on first ask.
    template <typename T, typename Factory>
    T& get(Factory&& factory)
    {
        if (T* existing = find<T>())
            return *existing;
        return put<T>(std::unique_ptr<T>(factory()));
    }

    /// The registered `T`, created with its default constructor on first ask.
    template <typename T>
    T& get()
    {
        return get<T>([] { return new T(); });
    }

    template <typename T>
    bool contains() const { return find<T>() != nullptr; }

    /// Destroys the registered `T`, if any; the next ask creates a new one.
    /// Only for controllers that live as long as one dialog.
    template <typename T>
    void remove()
    {
        erase(std::type_index(typeid(T)));
    }

    /// Destroys every service, newest first. The program does this when its
    /// event loop ends, while the application object still exists: services
    /// own connections whose I/O threads are stopped through queued events,
    /// which no longer arrive once the application object is gone.
    void shutdown();
    /// The same, between test cases.
    void clearForTesting() { shutdown(); }

private:
    struct Entry {
        void* object = nullptr;
        void (*deleter)(void*) = nullptr;
        std::size_t order = 0;
    };

    void insert(std::type_index key, void* object, void (*deleter)(void*));
    void erase(std::type_index key);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::size_t m_nextOrder = 0;
};

} // namespace orvane::platform
