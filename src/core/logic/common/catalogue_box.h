#pragma once

#include "core/storage/box.h"
#include "core/storage/store_status.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace orvane::core {

/// The box of one catalogue service, opened through `HiveHelper` on first
/// use. A box that cannot be opened is tried again on the next call, so a
/// service created too early (or while another process held the box) starts
/// working once the box can be opened; until then reads are empty and
/// writes fail with the opening error.
class CatalogueBox {
public:
    explicit CatalogueBox(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    /// The open box, or nullptr with `error` set.
    std::shared_ptr<Box> box(QString* error = nullptr);

    /// The values that are `T`s, in key order; empty when the box cannot be opened.
    template <class T>
    QList<T> values()
    {
        const std::shared_ptr<Box> b = box();
        return b ? b->valuesAs<T>() : QList<T>();
    }

    /// True when the box holds no entry (or cannot be opened).
    bool isEmpty();

    /// Stores `record` under its own key.
    template <class T>
    StoreStatus save(const T& record)
    {
        QString error;
        const std::shared_ptr<Box> b = box(&error);
        return b ? b->save(record) : StoreStatus::failure(error);
    }

    /// Stores `record` with `version` as its edit counter. The caller's
    /// record keeps the new counter only when the write succeeded, so a
    /// retry after a failure does not count the edit twice.
    template <class T>
    StoreStatus saveWithVersion(T& record, qint64 version)
    {
        const qint64 carried = record.version;
        record.version = version;
        StoreStatus status = save(record);
        if (!status)
            record.version = carried;
        return status;
    }

    /// Stores an edited record: it counts one more edit than `listed` (the
    /// service's copy of it) when there is one, else keeps its own version.
    template <class T>
    StoreStatus saveEdit(T& record, const std::optional<T>& listed)
    {
        return saveWithVersion(record, listed ? listed->version + 1 : record.version);
    }

    /// Stores every record of `records` under its own key in one write: all
    /// of them or, when the write fails, none.
    template <class T>
    StoreStatus saveAll(const QList<T>& records)
    {
        QString error;
        const std::shared_ptr<Box> b = box(&error);
        if (!b)
            return StoreStatus::failure(error);
        StoreEntries entries;
        for (const T& record : records)
            entries.insert_or_assign(StoreKey(record.storeKey()), StoreValue::record(record));
        return b->putAll(entries);
    }
    /// Removes `key`; an absent key writes nothing.
    StoreStatus remove(const QString& key);

private:
    const QString m_name;
    std::shared_ptr<Box> m_box;
};

/// Runs `afterWrite` (reload, notify, sync check) only when `status` reports
/// a successful write, and hands `status` back to the caller.
template <class F>
StoreStatus whenStored(StoreStatus status, F&& afterWrite)
{
    if (status)
        std::forward<F>(afterWrite)();
    return status;
}

} // namespace orvane::core
