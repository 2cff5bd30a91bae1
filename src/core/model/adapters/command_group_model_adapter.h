#pragma once

#include "core/model/command_group_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a snippet group (type id 8).
struct CommandGroupModelAdapter {
    using Record = CommandGroupModel;
    static constexpr quint8 typeId = 8;
    static constexpr const char* typeName = "CommandGroupModel";

    static void write(const CommandGroupModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static CommandGroupModel read(FieldReader& fields);
};

} // namespace orvane::core
