#pragma once

#include "core/model/config_option.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a setting's choice (type id 7).
struct ConfigOptionAdapter {
    using Record = ConfigOption;
    static constexpr quint8 typeId = 7;
    static constexpr const char* typeName = "ConfigOption";

    static void write(const ConfigOption& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static ConfigOption read(FieldReader& fields);
};

} // namespace orvane::core
