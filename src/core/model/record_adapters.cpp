#include "core/model/record_adapters.h"

#include "core/model/adapters/active_status_model_adapter.h"
#include "core/model/adapters/certificate_model_adapter.h"
#include "core/model/adapters/command_group_model_adapter.h"
#include "core/model/adapters/command_model_adapter.h"
#include "core/model/adapters/config_item_adapter.h"
#include "core/model/adapters/config_option_adapter.h"
#include "core/model/adapters/forward_model_adapter.h"
#include "core/model/adapters/group_model_adapter.h"
#include "core/model/adapters/highlight_model_adapter.h"
#include "core/model/adapters/host_model_adapter.h"
#include "core/model/adapters/note_group_model_adapter.h"
#include "core/model/adapters/note_model_adapter.h"
#include "core/model/adapters/user_model_adapter.h"
#include "core/storage/adapter_registry.h"

namespace orvane::core {

void registerRecordAdapters(AdapterRegistry& registry)
{
    registry.add<HostModelAdapter>();
    registry.add<GroupModelAdapter>();
    registry.add<CertificateModelAdapter>();
    registry.add<UserModelAdapter>();
    registry.add<CommandModelAdapter>();
    registry.add<ConfigItemAdapter>();
    registry.add<ConfigOptionAdapter>();
    registry.add<CommandGroupModelAdapter>();
    registry.add<ActiveStatusModelAdapter>();
    registry.add<HighlightModelAdapter>();
    registry.add<NoteGroupModelAdapter>();
    registry.add<NoteModelAdapter>();
    registry.add<ForwardModelAdapter>();
}

void registerRecordAdapters()
{
    registerRecordAdapters(AdapterRegistry::instance());
}

} // namespace orvane::core
