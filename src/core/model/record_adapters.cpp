/*
 * Ties the record structs to the storage layer by adding one store adapter for each of them to a
 * registry. The includes bring in the full struct definitions that the adapter templates are built
 * from. A new record type needs a line here as well as its own unused type id.
 */
#include "core/model/record_adapters.h"

#include "core/model/active_status_model.h"
#include "core/model/certificate_model.h"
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
#include "core/model/record_store_adapter.h"
#include "core/model/user_model.h"
#include "core/storage/adapter_registry.h"

namespace orvane::core {

void registerRecordAdapters(AdapterRegistry& registry)
{
    registry.add<RecordStoreAdapter<HostModel>>();
    registry.add<RecordStoreAdapter<GroupModel>>();
    registry.add<RecordStoreAdapter<CertificateModel>>();
    registry.add<RecordStoreAdapter<UserModel>>();
    registry.add<RecordStoreAdapter<CommandModel>>();
    registry.add<RecordStoreAdapter<ConfigItem>>();
    // Options have no box of their own but are stored inside a ConfigItem, so they need an adapter
    // too.
    registry.add<RecordStoreAdapter<ConfigOption>>();
    registry.add<RecordStoreAdapter<CommandGroupModel>>();
    registry.add<RecordStoreAdapter<ActiveStatusModel>>();
    registry.add<RecordStoreAdapter<HighlightModel>>();
    registry.add<RecordStoreAdapter<NoteGroupModel>>();
    registry.add<RecordStoreAdapter<NoteModel>>();
    registry.add<RecordStoreAdapter<ForwardModel>>();
}

// Fills the shared registry; the overload above does the work and can fill a separate one.
void registerRecordAdapters()
{
    registerRecordAdapters(AdapterRegistry::instance());
}

} // namespace orvane::core
