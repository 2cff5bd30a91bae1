#pragma once

#include "core/model/config_item.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a setting (type id 6).
struct ConfigItemAdapter {
    using Record = ConfigItem;
    static constexpr quint8 typeId = 6;
    static constexpr const char* typeName = "ConfigItem";

    static void write(const ConfigItem& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static ConfigItem read(FieldReader& fields);
};

} // namespace orvane::core
