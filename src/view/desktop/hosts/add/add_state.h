#pragma once

#include "core/common/date_time.h"
#include "core/model/host_model.h"
#include "platform/registry/observable.h"

#include <QStringList>

#include <optional>

namespace orvane::view {

/// The host editor's form, shared by all its tabs. Text fields hold the
/// text as typed; saving trims and checks it.
struct AddState {
    /// Id of the edited host; empty for a new host.
    platform::Observable<QString> hostId{QString()};
    platform::Observable<QString> address{QString()};
    /// Empty means 22.
    platform::Observable<QString> port{QString()};
    /// A group id, or "default".
    platform::Observable<QString> groupId{QStringLiteral("default")};
    /// Empty means "root".
    platform::Observable<QString> username{QString()};
    platform::Observable<QString> password{QString()};
    /// Empty means the address.
    platform::Observable<QString> name{QString()};
    /// Sort position (digits only).
    platform::Observable<QString> order{QString()};
    platform::Observable<QString> remark{QString()};
    platform::Observable<core::HostModel::ConnectionType> connectionType{core::HostModel::ConnectionType::password};
    platform::Observable<QString> encoding{QStringLiteral("utf-8")};
    /// Chosen stored key id, or "".
    platform::Observable<QString> certificateId{QString()};
    /// Carried over from the edited host.
    std::optional<core::DateTime> lastConnection;
    /// Jump hosts in hop order (first hop first).
    platform::Observable<QStringList> jumpHostIds{QStringList()};
    /// Offer the keys of the user's ssh-agent first.
    platform::Observable<bool> useAgent{true};
    /// Let the host use the user's ssh-agent through the session.
    platform::Observable<bool> forwardAgent{false};
};

} // namespace orvane::view
