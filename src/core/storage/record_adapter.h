#pragma once

#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"
#include "core/storage/store_record.h"

#include <QString>

#include <functional>
#include <optional>
#include <typeindex>

namespace orvane::core {

/// How the store writes and reads one record type: its type id (written as
/// tag 32 + id), a writer that emits the fields in increasing field number
/// and a reader that rebuilds the record from the fields found.
///
/// Built from an adapter class with this shape by `RecordAdapter::of`
/// (the records' adapters are `RecordStoreAdapter<HostModel>` and so on,
/// derived from their field tables):
///
///     struct Adapter {
///         using Record = HostModel;
///         static constexpr quint8 typeId = 0;
///         static constexpr const char* typeName = "HostModel";
///         static void write(const HostModel&, FieldWriter&);
///         static HostModel read(FieldReader&);   // check reader.ok() after
///     };
struct RecordAdapter {
    quint8 typeId = 0;
    std::type_index type = std::type_index(typeid(void));
    QString typeName;
    std::function<void(const StoreRecord&, FieldWriter&)> write;
    std::function<std::optional<StoreRecord>(FieldReader&)> read;

    /// Highest type id whose tag (32 + id) still fits the tag byte.
    static constexpr int maxTypeId = 223;

    template <class Adapter>
    static RecordAdapter of()
    {
        using T = typename Adapter::Record;
        RecordAdapter adapter;
        adapter.typeId = Adapter::typeId;
        adapter.type = std::type_index(typeid(T));
        adapter.typeName = QString::fromUtf8(Adapter::typeName);
        adapter.write = [](const StoreRecord& record, FieldWriter& writer) {
            Adapter::write(*record.as<T>(), writer);
        };
        adapter.read = [](FieldReader& reader) -> std::optional<StoreRecord> {
            T record = Adapter::read(reader);
            if (!reader.ok())
                return std::nullopt;
            return StoreRecord::of(std::move(record));
        };
        return adapter;
    }
};

} // namespace orvane::core
