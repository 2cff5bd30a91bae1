/*
 * Maps a host group to store fields 0 to 5 and back, with the same number for a member in both
 * directions.
 */
#include "core/model/adapters/group_model_adapter.h"

namespace orvane::core {

void GroupModelAdapter::write(const GroupModel& g, FieldWriter& w)
{
    w.write(0, g.id);
    w.write(1, g.name);
    w.write(2, g.color);
    w.write(3, g.syncStatus);
    w.write(4, g.version);
    w.write(5, g.hostNum);
}

GroupModel GroupModelAdapter::read(FieldReader& r)
{
    GroupModel g;
    g.id = r.text(0, "id");
    g.name = r.text(1, "name");
    g.color = r.text(2, "color");
    g.syncStatus = r.integer(3, "syncStatus");
    g.version = r.integer(4, "version");
    // May be absent, unlike the fields above, which use the required reads.
    g.hostNum = r.optionalInteger(5, "hostNum");
    return g;
}

} // namespace orvane::core
