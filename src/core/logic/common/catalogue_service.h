#pragma once

#include "platform/registry/registry.h"

namespace orvane::core {

/// Base of the long-lived catalogue services: one instance per process in
/// the registry, created by the first asker, with its observable state
/// object registered beside it (or the one already registered, if a view
/// asked for the state first).
template <class Service, class State>
class CatalogueService {
public:
    CatalogueService(const CatalogueService&) = delete;
    CatalogueService& operator=(const CatalogueService&) = delete;

    /// The registered service, created on first ask.
    static Service& instance() { return platform::Registry::instance().get<Service>(); }

    State& state() { return m_state; }
    const State& state() const { return m_state; }

protected:
    CatalogueService() : m_state(platform::Registry::instance().get<State>()) {}
    ~CatalogueService() = default;

    State& m_state;
};

} // namespace orvane::core
