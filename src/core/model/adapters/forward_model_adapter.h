#pragma once

#include "core/model/forward_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a tunnel rule (type id 13).
struct ForwardModelAdapter {
    using Record = ForwardModel;
    static constexpr quint8 typeId = 13;
    static constexpr const char* typeName = "ForwardModel";

    static void write(const ForwardModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static ForwardModel read(FieldReader& fields);
};

} // namespace orvane::core
