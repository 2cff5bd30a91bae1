#pragma once

#include "core/model/group_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a host group (type id 1).
struct GroupModelAdapter {
    using Record = GroupModel;
    static constexpr quint8 typeId = 1;
    static constexpr const char* typeName = "GroupModel";

    static void write(const GroupModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static GroupModel read(FieldReader& fields);
};

} // namespace orvane::core
