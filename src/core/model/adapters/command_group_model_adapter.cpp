/*
 * Maps a snippet group to numbered store fields and back. write passes only the number, so read
 * must ask for each member under that same number; the labels in read play no part in writing.
 */
#include "core/model/adapters/command_group_model_adapter.h"

namespace orvane::core {

// Field numbers 2, 3 and 4 are not used.
void CommandGroupModelAdapter::write(const CommandGroupModel& g, FieldWriter& w)
{
    w.write(0, g.id);
    w.write(1, g.name);
    w.write(5, g.createTime);
    w.write(6, g.version);
    w.write(7, g.syncStatus);
}

CommandGroupModel CommandGroupModelAdapter::read(FieldReader& r)
{
    CommandGroupModel g;
    g.id = r.text(0, "id");
    g.name = r.text(1, "name");
    g.createTime = r.text(5, "createTime");
    g.version = r.integer(6, "version");
    g.syncStatus = r.integer(7, "syncStatus");
    return g;
}

} // namespace orvane::core
