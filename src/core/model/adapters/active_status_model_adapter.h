#pragma once

#include "core/model/active_status_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads the notice status (type id 9).
struct ActiveStatusModelAdapter {
    using Record = ActiveStatusModel;
    static constexpr quint8 typeId = 9;
    static constexpr const char* typeName = "ActiveStatusModel";

    static void write(const ActiveStatusModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static ActiveStatusModel read(FieldReader& fields);
};

} // namespace orvane::core
