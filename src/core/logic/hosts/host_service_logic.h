#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/host_model.h"
#include "core/storage/store_status.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

class HostState;

/// Owns the host catalogue (box `hosts`). Every change is written to the
/// box first; only when the write succeeded is `HostState::hosts` reloaded
/// from the box (and its observers notified). A failed write returns the
/// store's error and leaves the list as it was.
///
/// Created by the first asker (`instance()`); creating it registers
/// `HostState` and loads the list.
class HostServiceLogic : public CatalogueService<HostServiceLogic, HostState> {
public:
    HostServiceLogic();

    /// Stores `host` under its id (replacing a host with that id), reloads,
    /// then runs the automatic cloud sync check.
    StoreStatus addHost(const HostModel& host);
    /// Stores `hosts` (new ones, or edited ones already carrying their next
    /// version) in one write, reloads once, then runs the automatic cloud
    /// sync check: for imports, which write many hosts at a time.
    StoreStatus saveHosts(const QList<HostModel>& hosts);
    /// Stores an edited host. When the list holds a host with its id, `host`
    /// gets that host's version + 1; otherwise it keeps the version it
    /// carries. No sync check (the editor runs it after saving).
    StoreStatus updateHost(HostModel& host);
    /// Removes the host; an absent id writes nothing. Its tunnel rules and
    /// its id in other hosts' jump lists stay as they are.
    StoreStatus deleteHost(const QString& id);
    /// The first host of the list with `id`, or nothing.
    std::optional<HostModel> getHostById(const QString& id) const;

    /// The hosts of the box (not the list) in group `groupId` (empty: any)
    /// whose name, address or remark contains `keyword` (empty: any), exactly
    /// and case-sensitively, sorted by `order` (absent counts as 0).
    QList<HostModel> fetchHostByGroupIdAndKeyword(const QString& groupId, const QString& keyword);

    /// True when `host` is in group `groupId` (empty: any) and its name,
    /// address or remark contains `keyword` (empty: any), exactly and
    /// case-sensitively: the test of `fetchHostByGroupIdAndKeyword`.
    static bool matches(const HostModel& host, const QString& groupId, const QString& keyword);
    /// The order the hosts list shows `hosts` in, as indexes into it: by
    /// `order` (absent counts as 0), equal orders as they come.
    static QList<int> listOrder(const QList<HostModel>& hosts);

    /// Reads the box again (after a restore wrote it directly).
    void reload();

private:

    CatalogueBox m_box;
};

} // namespace orvane::core
