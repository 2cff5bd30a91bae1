#pragma once

#include "core/model/note_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a note (type id 11).
struct NoteModelAdapter {
    using Record = NoteModel;
    static constexpr quint8 typeId = 11;
    static constexpr const char* typeName = "NoteModel";

    static void write(const NoteModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static NoteModel read(FieldReader& fields);
};

} // namespace orvane::core
