#pragma once

#include "core/model/highlight_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a highlight rule (type id 10).
struct HighlightModelAdapter {
    using Record = HighlightModel;
    static constexpr quint8 typeId = 10;
    static constexpr const char* typeName = "HighlightModel";

    static void write(const HighlightModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static HighlightModel read(FieldReader& fields);
};

} // namespace orvane::core
