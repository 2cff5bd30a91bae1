#pragma once

#include "core/model/record_table.h"
#include "core/storage/store_value.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace orvane::core {

/// The stored form of a nested record that has no type id of its own
/// (CodeParam): a map with an entry per JSON key, in table order, and the
/// fields of a group in a map of their own under the group's name. The
/// fields must be texts or integers, all required.
template <class E>
class RecordMap {
public:
    static StoreValue write(const E& element)
    {
        StoreMap map;
        std::vector<std::pair<std::size_t, StoreMap>> groups; // position in `map`, entries
        RecordTable<E>::forEach([&](const auto& field) {
            StoreMapEntry entry{textKey(field.key), StoreValue(element.*field.member)};
            if (!field.group) {
                map.push_back(std::move(entry));
                return;
            }
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
                return *map[g.first].key.template as<QString>() == QLatin1String(field.group);
            });
            if (group == groups.end()) {
                map.push_back({textKey(field.group), StoreValue()});
                group = groups.insert(groups.end(), {map.size() - 1, StoreMap()});
            }
            group->second.push_back(std::move(entry));
        });
        for (auto& [position, entries] : groups)
            map[position].value = StoreValue(std::move(entries));
        return map;
    }

    /// Nothing when `value` is not such a map or lacks a field.
    static std::optional<E> read(const StoreValue& value)
    {
        const StoreMap* map = value.as<StoreMap>();
        if (!map)
            return std::nullopt;
        E element;
        bool complete = true;
        RecordTable<E>::forEach([&](const auto& field) {
            using T = typename std::decay_t<decltype(field)>::Value;
            const StoreMap* source = map;
            if (field.group) {
                const StoreValue* group = lookup(*map, field.group);
                source = group ? group->as<StoreMap>() : nullptr;
            }
            const StoreValue* stored = source ? lookup(*source, field.key) : nullptr;
            const T* typed = stored ? stored->as<T>() : nullptr;
            if (typed)
                element.*field.member = *typed;
            else
                complete = false;
        });
        return complete ? std::optional<E>(std::move(element)) : std::nullopt;
    }

    /// The keys as a reader expects them, e.g. "index {start, end}, content
    /// and paramName".
    static QString shape()
    {
        QStringList parts;
        QString openGroup;
        QStringList grouped;
        auto closeGroup = [&]() {
            if (!openGroup.isEmpty())
                parts.append(QStringLiteral("%1 {%2}").arg(openGroup, grouped.join(QStringLiteral(", "))));
            openGroup.clear();
            grouped.clear();
        };
        RecordTable<E>::forEach([&](const auto& field) {
            const QString key = QString::fromLatin1(field.key);
            const QString group = field.group ? QString::fromLatin1(field.group) : QString();
            if (group != openGroup)
                closeGroup();
            if (group.isEmpty()) {
                parts.append(key);
            } else {
                openGroup = group;
                grouped.append(key);
            }
        });
        closeGroup();
        const QString last = parts.takeLast();
        return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    }

private:
    static StoreValue textKey(const char* key) { return StoreValue(QString::fromLatin1(key)); }

    static const StoreValue* lookup(const StoreMap& map, const char* key)
    {
        for (const StoreMapEntry& e : map) {
            const QString* text = e.key.as<QString>();
            if (text && *text == QLatin1String(key))
                return &e.value;
        }
        return nullptr;
    }
};

} // namespace orvane::core
