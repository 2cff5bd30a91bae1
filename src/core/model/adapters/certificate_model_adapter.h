#pragma once

#include "core/model/certificate_model.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"

namespace orvane::core {

/// How the store writes and reads a stored private key (type id 2).
struct CertificateModelAdapter {
    using Record = CertificateModel;
    static constexpr quint8 typeId = 2;
    static constexpr const char* typeName = "CertificateModel";

    static void write(const CertificateModel& record, FieldWriter& fields);
    /// Check `fields.ok()` afterwards: a required field may be missing.
    static CertificateModel read(FieldReader& fields);
};

} // namespace orvane::core
