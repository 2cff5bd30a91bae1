/*
 * Keeps the in-memory rule list in step with the box: both writes go to the box and, through
 * whenStored, reload the whole list once they succeed.
 */
#include "core/logic/forward/forward_service_logic.h"

#include "core/logic/forward/forward_state.h"
#include "core/storage/box_names.h"

namespace orvane::core {

ForwardServiceLogic::ForwardServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::forwards))
{
    reload();
}

void ForwardServiceLogic::reload()
{
    m_state.forwards.assign(m_box.values<ForwardModel>());
}

StoreStatus ForwardServiceLogic::addForward(const ForwardModel& rule)
{
    return whenStored(m_box.save(rule), [this] { reload(); });
}

StoreStatus ForwardServiceLogic::deleteForward(const QString& uuid)
{
    return whenStored(m_box.remove(uuid), [this] { reload(); });
}

QList<ForwardModel> ForwardServiceLogic::getForwardsByHostUUID(const QString& hostId) const
{
    QList<ForwardModel> rules;
    // Searches the loaded list, not the box; a host without rules gives an empty list.
    for (const ForwardModel& rule : m_state.forwards) {
        if (rule.hostUUID == hostId)
            rules.append(rule);
    }
    return rules;
}

} // namespace orvane::core
