#pragma once

#include "core/model/host_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a host (type id 0).
struct HostModelAdapter {
    using Record = HostModel;
    static constexpr quint8 typeId = 0;
    static constexpr const char* typeName = "HostModel";

    static void write(const HostModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static HostModel read(FieldReader& fields);
};

} // namespace orvane::core
