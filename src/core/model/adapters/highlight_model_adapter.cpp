/*
 * Maps a highlight rule to store fields 0 to 4 and back. The pattern is carried as text and is not
 * compiled here, so a malformed one is not noticed.
 */
#include "core/model/adapters/highlight_model_adapter.h"

namespace orvane::core {

void HighlightModelAdapter::write(const HighlightModel& h, FieldWriter& w)
{
    w.write(0, h.id);
    w.write(1, h.name);
    w.write(2, h.regex);
    w.write(3, h.color);
    w.write(4, h.createdAt);
}

HighlightModel HighlightModelAdapter::read(FieldReader& r)
{
    HighlightModel h;
    h.id = r.text(0, "id");
    h.name = r.text(1, "name");
    h.regex = r.text(2, "regex");
    h.color = r.text(3, "color");
    h.createdAt = r.dateTime(4, "createdAt");
    return h;
}

} // namespace orvane::core
