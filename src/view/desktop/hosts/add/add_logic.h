#pragma once

#include "core/model/host_model.h"
#include "view/desktop/hosts/add/add_state.h"

#include <optional>

namespace orvane::view {

/// The host editor's controller. The opener of the editor asks the registry
/// for it (so every tab shares one form) and removes it when the dialog
/// closes, so the next opening starts with an empty form on tab 0.
class AddLogic {
public:
    AddState state;
    /// The selected tab: 0 basic information, 1 and 2 terminal settings,
    /// 3 groups, 4 certificates, 5 jump hosts; other numbers show tab 0.
    platform::Observable<int> selectedTab{0};

    /// The registered instance (created on first ask).
    static AddLogic& instance();

    void changeTab(int tab) { selectedTab.set(tab); }

    /// When `hostId` names a known host, copies it into the form. A group
    /// that does not exist (the default group or a deleted one) becomes
    /// "default"; the host's jump ids are appended to the chain.
    void edit();

    /// Checks the form and stores the host: a new one under a fresh id, or
    /// the edited one with its version raised and its last connection kept.
    /// Bad input shows an error toast "参数校验异常" and stores nothing; a
    /// failed write shows the store's error. With `connect`, the stored host
    /// is opened in a terminal tab. Returns the stored host, or nothing.
    std::optional<core::HostModel> save(bool connect);

    /// The form's port text as a port: empty means 22; nothing when it is
    /// not a whole number from 1 to 65535.
    static std::optional<int> parsePort(const QString& text);
};

} // namespace orvane::view
