#pragma once

namespace orvane::core {

class AdapterRegistry;

/// Registers the thirteen record types with `registry` under their type ids
/// (HostModel 0, GroupModel 1, CertificateModel 2, UserModel 3, CommandModel 4,
/// ConfigItem 6, ConfigOption 7, CommandGroupModel 8, ActiveStatusModel 9,
/// HighlightModel 10, NoteGroupModel 12, NoteModel 11, ForwardModel 13; id 5 is
/// unused). Must run before any box is read. Registering twice is harmless.
void registerRecordAdapters(AdapterRegistry& registry);

/// The same for the program's registry.
void registerRecordAdapters();

} // namespace orvane::core
