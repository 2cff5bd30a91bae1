/*
 * Maps a note group to store fields 0 to 5 and back. Fields 0 to 3 use required reads, while the
 * last two have a fallback.
 */
#include "core/model/adapters/note_group_model_adapter.h"

namespace orvane::core {

void NoteGroupModelAdapter::write(const NoteGroupModel& g, FieldWriter& w)
{
    w.write(0, g.id);
    w.write(1, g.name);
    w.write(2, g.createdAt);
    w.write(3, g.updatedAt);
    w.write(4, g.syncStatus);
    w.write(5, g.version);
}

NoteGroupModel NoteGroupModelAdapter::read(FieldReader& r)
{
    NoteGroupModel g;
    g.id = r.text(0, "id");
    g.name = r.text(1, "name");
    g.createdAt = r.dateTime(2, "createdAt");
    g.updatedAt = r.dateTime(3, "updatedAt");
    // Written by earlier versions without these: they read as 0.
    g.syncStatus = r.optionalInteger(4, "syncStatus").value_or(0);
    // The 0 applies whatever default the model declares, and writing the record again stores it as
    // an ordinary value.
    g.version = r.optionalInteger(5, "version").value_or(0);
    return g;
}

} // namespace orvane::core
