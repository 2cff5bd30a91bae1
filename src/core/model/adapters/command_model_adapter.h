#pragma once

#include "core/model/command_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a snippet (type id 4).
struct CommandModelAdapter {
    using Record = CommandModel;
    static constexpr quint8 typeId = 4;
    static constexpr const char* typeName = "CommandModel";

    static void write(const CommandModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static CommandModel read(FieldReader& fields);
};

} // namespace orvane::core
