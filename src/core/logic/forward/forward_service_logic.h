#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/forward_model.h"
#include "core/storage/store_status.h"

#include <QList>
#include <QString>

namespace orvane::core {

class ForwardState;

/// Owns the saved port-forwarding rules (box `forwards`). Writes go to the
/// box first; the list is reloaded only after a successful write. No
/// operation runs the cloud sync check.
///
/// Created by the first asker; creating it registers `ForwardState`.
class ForwardServiceLogic : public CatalogueService<ForwardServiceLogic, ForwardState> {
public:
    ForwardServiceLogic();

    /// Stores the rule under its uuid, replacing a rule with the same uuid
    /// (which is how its `isRunning` flag is updated), and reloads.
    StoreStatus addForward(const ForwardModel& rule);
    /// Removes the rule and reloads.
    StoreStatus deleteForward(const QString& uuid);
    /// The rules of the list whose `hostUUID` is `hostId`, in list order.
    QList<ForwardModel> getForwardsByHostUUID(const QString& hostId) const;

    /// Reads the box again (after a restore wrote it directly).
    void reload();

private:

    CatalogueBox m_box;
};

} // namespace orvane::core
