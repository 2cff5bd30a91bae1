#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// The first record of `records` whose `id` equals `id`, or nothing.
template <class T>
std::optional<T> findById(const QList<T>& records, const QString& id)
{
    for (const T& record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

} // namespace orvane::core
