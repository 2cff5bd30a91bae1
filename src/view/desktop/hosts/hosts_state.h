#pragma once

#include "platform/registry/observable.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

namespace orvane::view {

/// State of the hosts list that outlives its pages (filter, search text,
/// ticks and ping results survive page changes).
struct HostsState {
    /// Ids of the hosts ticked for a batch connection, in the order they were
    /// ticked (a set: each id at most once).
    platform::Observable<QStringList> selectedHosts{QStringList()};
    /// Id of the group shown, or "all".
    platform::Observable<QString> groupFilter{QStringLiteral("all")};
    /// The search field's text as typed.
    platform::Observable<QString> searchController{QString()};
    /// The search text without surrounding white space.
    platform::Observable<QString> keyword{QString()};
    /// Last ping per address in whole milliseconds; -1 when no reply came.
    platform::Observable<QHash<QString, int>> pingResults{QHash<QString, int>()};
    /// When true the address column shows "***".
    platform::Observable<bool> hideAddresses{false};
    /// Copy of the setting `open_sync`.
    platform::Observable<bool> openSync{false};
    /// Cloud backup entries for the cloud download dialog (filled by the
    /// cloud client once it exists).
    platform::Observable<QList<QVariantMap>> clouds{QList<QVariantMap>()};
};

} // namespace orvane::view
