#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/highlight_model.h"
#include "core/storage/store_status.h"

#include <QString>

namespace orvane::core {

class HighlightState;

/// Owns the terminal highlight rules (box `highlights`). Writes go to the
/// box first; the list is reloaded only after a successful write. No
/// operation runs the cloud sync check.
///
/// Created by the first asker; creating it registers `HighlightState`,
/// loads the rules and, when the box is empty, stores the built-in rule
/// (so deleting every rule brings it back at the next start, with a new id).
class HighlightServiceLogic : public CatalogueService<HighlightServiceLogic, HighlightState> {
public:
    HighlightServiceLogic();

    /// Stores the rule under its id, replacing a rule with the same id (an
    /// edited rule keeps its id and creation time), and reloads.
    StoreStatus addHighlight(const HighlightModel& rule);
    /// Removes the rule and reloads.
    StoreStatus deleteHighlight(const QString& id);

    /// The built-in rule that marks IPv4 addresses (with an optional port),
    /// with a new id and the current local time.
    static HighlightModel builtInRule();

private:
    void reload();

    CatalogueBox m_box;
};

} // namespace orvane::core
