#pragma once

#include "core/model/user_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads the account (type id 3).
struct UserModelAdapter {
    using Record = UserModel;
    static constexpr quint8 typeId = 3;
    static constexpr const char* typeName = "UserModel";

    static void write(const UserModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static UserModel read(FieldReader& fields);
};

} // namespace orvane::core
