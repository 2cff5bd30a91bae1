#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/active_status_model.h"
#include "core/storage/store_status.h"

#include <QString>

namespace orvane::core {

class ActiveStatusState;

/// Keeps the one status record (box `activeStatus`): the last notice the
/// user dismissed and the update version the user chose to skip.
///
/// Created at start-up; creating it registers `ActiveStatusState`, stores
/// a fresh record {id "1", noticeRead "", no skipVersion} when the box is
/// empty, and publishes the record. Both operations work on the first
/// record of the box, whatever its key.
class ActiveStatusServiceLogic : public CatalogueService<ActiveStatusServiceLogic, ActiveStatusState> {
public:
    ActiveStatusServiceLogic();

    /// Remembers `noticeId` as the last dismissed notice.
    StoreStatus noticeRead(const QString& noticeId);
    /// Remembers `version` as the update to skip.
    StoreStatus updateSkipVersion(qint64 version);

private:
    /// The first record of the box, or a fresh one when there is none.
    ActiveStatusModel current();
    StoreStatus store(const ActiveStatusModel& record);

    CatalogueBox m_box;
};

} // namespace orvane::core
