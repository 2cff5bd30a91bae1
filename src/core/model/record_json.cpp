/*
 * Gives the record types listed below their `toJson` and `fromJson` by forwarding both to
 * RecordJson, which works from the field table of the type. A change to the JSON form of one of
 * these records therefore belongs in its table, not here.
 */
#include "core/model/record_json.h"

#include "core/model/active_status_model.h"
#include "core/model/certificate_model.h"
#include "core/model/code_param.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "core/model/config_item.h"
#include "core/model/config_option.h"
#include "core/model/forward_model.h"
#include "core/model/group_model.h"
#include "core/model/highlight_model.h"
#include "core/model/host_model.h"
#include "core/model/note_group_model.h"
#include "core/model/note_model.h"
#include "core/model/user_model.h"

namespace orvane::core {

using nlohmann::ordered_json;

// Every record's toJson and fromJson are the ones its field table gives.
#define ORVANE_RECORD_JSON(Record)                                                              \
    ordered_json Record::toJson() const { return RecordJson::write(*this); }                     \
    Record Record::fromJson(const ordered_json& json) { return RecordJson::read<Record>(json); }

// A record in this list needs both functions declared in its class, plus the `fields()` table and
// `typeName` that RecordJson uses. A record that declares them but is left out here still
// compiles, and fails at link time once they are called.
ORVANE_RECORD_JSON(HostModel)
ORVANE_RECORD_JSON(GroupModel)
ORVANE_RECORD_JSON(CertificateModel)
ORVANE_RECORD_JSON(UserModel)
ORVANE_RECORD_JSON(CommandModel)
ORVANE_RECORD_JSON(CodeParam)
ORVANE_RECORD_JSON(ConfigItem)
ORVANE_RECORD_JSON(ConfigOption)
ORVANE_RECORD_JSON(CommandGroupModel)
ORVANE_RECORD_JSON(ActiveStatusModel)
ORVANE_RECORD_JSON(HighlightModel)
ORVANE_RECORD_JSON(NoteModel)
ORVANE_RECORD_JSON(NoteGroupModel)
ORVANE_RECORD_JSON(ForwardModel)

#undef ORVANE_RECORD_JSON

} // namespace orvane::core
