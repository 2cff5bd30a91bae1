/*
 * Ties the "/note" path to a factory that makes a new `NotesPage` per call.
 */
#include "view/desktop/note/notes_wiring.h"

#include "view/desktop/index/index_logic.h"
#include "view/desktop/note/notes_page.h"

namespace orvane::view {

void wireNotes()
{
    IndexLogic::instance().registerPage(QStringLiteral("/note"), [] { return new NotesPage; });
}

} // namespace orvane::view
