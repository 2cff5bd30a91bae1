#pragma once

#include "core/model/note_group_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a note group (type id 12).
struct NoteGroupModelAdapter {
    using Record = NoteGroupModel;
    static constexpr quint8 typeId = 12;
    static constexpr const char* typeName = "NoteGroupModel";

    static void write(const NoteGroupModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static NoteGroupModel read(FieldReader& fields);
};

} // namespace orvane::core
