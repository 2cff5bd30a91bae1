/*
 * Maps a note to store fields 0 to 9 and back. Fields 0 to 5 use required reads, and the last four
 * fall back to an empty text or 0.
 */
#include "core/model/adapters/note_model_adapter.h"

namespace orvane::core {

void NoteModelAdapter::write(const NoteModel& n, FieldWriter& w)
{
    w.write(0, n.id);
    w.write(1, n.title);
    w.write(2, n.content);
    w.write(3, n.createdAt);
    w.write(4, n.updatedAt);
    w.write(5, n.groupId);
    // Stored beside content and not derived from it in either direction, so the two can differ.
    w.write(6, n.plainText);
    w.write(7, n.syncStatus);
    w.write(8, n.version);
    w.write(9, n.type);
}

NoteModel NoteModelAdapter::read(FieldReader& r)
{
    NoteModel n;
    n.id = r.text(0, "id");
    n.title = r.text(1, "title");
    n.content = r.text(2, "content");
    n.createdAt = r.dateTime(3, "createdAt");
    n.updatedAt = r.dateTime(4, "updatedAt");
    n.groupId = r.text(5, "groupId");
    // Written by earlier versions without these: they read as "" and 0.
    n.plainText = r.optionalText(6, "plainText").value_or(QString());
    n.syncStatus = r.optionalInteger(7, "syncStatus").value_or(0);
    n.version = r.optionalInteger(8, "version").value_or(0);
    // After a fallback the record looks the same as one that really held 0.
    n.type = r.optionalInteger(9, "type").value_or(0);
    return n;
}

} // namespace orvane::core
