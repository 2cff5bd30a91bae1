/*
 * Loads the status record at construction, seeds an empty box with it and publishes it. Later
 * changes read the first record, alter one field and go through store, which saves before it
 * updates the shared state.
 */
#include "core/logic/active_status/active_status_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/active_status/active_status_state.h"
#include "core/storage/box_names.h"

namespace orvane::core {

ActiveStatusServiceLogic::ActiveStatusServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::activeStatus))
{
    const ActiveStatusModel record = current();
    if (m_box.box() && m_box.isEmpty()) {
        StoreStatus status = m_box.save(record);
        if (!status)
            printConsole(QStringLiteral("warning: the status record was not stored: ") + status.error());
    }
    // A record already in the state is kept.
    if (!m_state.status.value())
        m_state.status.set(record);
}

ActiveStatusModel ActiveStatusServiceLogic::current()
{
    const QList<ActiveStatusModel> records = m_box.values<ActiveStatusModel>();
    return records.isEmpty() ? ActiveStatusModel() : records.first();
}

StoreStatus ActiveStatusServiceLogic::store(const ActiveStatusModel& record)
{
    // The callback holds record by reference, so it must run before store returns.
    return whenStored(m_box.save(record), [this, &record] { m_state.status.set(record); });
}

StoreStatus ActiveStatusServiceLogic::noticeRead(const QString& noticeId)
{
    // Starting from the stored record keeps its skipVersion.
    ActiveStatusModel record = current();
    record.noticeRead = noticeId;
    return store(record);
}

StoreStatus ActiveStatusServiceLogic::updateSkipVersion(qint64 version)
{
    ActiveStatusModel record = current();
    record.skipVersion = version;
    return store(record);
}

} // namespace orvane::core
