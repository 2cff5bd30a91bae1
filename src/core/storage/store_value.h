#pragma once

#include "core/common/date_time.h"
#include "core/storage/store_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvane::core {

class StoreValue;
struct StoreMapEntry;

/// A list of any values (written with tag 10).
using StoreList = std::vector<StoreValue>;
/// A map in insertion order; keys may be any value (written with tag 11).
using StoreMap = std::vector<StoreMapEntry>;

/// One value of a box: null, integer, real number, truth value, text, byte
/// list, typed lists, list of any values, map, date-time or a registered
/// record. Copyable and comparable; records inside are shared, not copied.
///
///     box.put("k", QStringLiteral("text"));
///     box.put(host.id, StoreValue::record(host));
///     if (const HostModel* h = value.as<HostModel>()) …
class StoreValue {
public:
    enum class Kind {
        Null, Integer, Real, Bool, Text, Bytes,
        IntegerList, RealList, BoolList, TextList, List, Map, DateTime, Record
    };

    StoreValue() = default;
    StoreValue(std::nullptr_t);
    StoreValue(bool value);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    StoreValue(T value);
    StoreValue(double value);
    StoreValue(const QString& text);
    StoreValue(const char* utf8);
    /// A byte list (tag 5).
    StoreValue(const QByteArray& bytes);
    StoreValue(const QList<qint64>& list);
    StoreValue(const QList<double>& list);
    StoreValue(const QList<bool>& list);
    StoreValue(const QStringList& list);
    StoreValue(StoreList list);
    StoreValue(StoreMap map);
    StoreValue(const DateTime& time);
    StoreValue(StoreRecord record);

    /// A value holding a copy of `record` (any registered record type).
    template <class T>
    static StoreValue record(T record) { return StoreValue(StoreRecord::of(std::move(record))); }

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }

    /// The value as a `T` — one of the held kinds (qint64, double, bool,
    /// QString, QByteArray, QList<qint64>, QList<double>, QList<bool>,
    /// QStringList, StoreList, StoreMap, DateTime, StoreRecord) or a record
    /// type — or nullptr when it holds something else.
    template <class T>
    const T* as() const
    {
        if constexpr (isHeld<T>())
            return std::get_if<T>(&m_data);
        else {
            const StoreRecord* r = std::get_if<StoreRecord>(&m_data);
            return r ? r->as<T>() : nullptr;
        }
    }

    bool operator==(const StoreValue& other) const;

    /// Short description of the kind, for error messages ("text", "map", …).
    static const char* kindName(Kind kind);

private:
    using Data = std::variant<std::monostate, qint64, double, bool, QString, QByteArray,
                              QList<qint64>, QList<double>, QList<bool>, QStringList,
                              StoreList, StoreMap, DateTime, StoreRecord>;

    template <class T, std::size_t I = 0>
    static constexpr bool isHeld()
    {
        if constexpr (I == std::variant_size_v<Data>)
            return false;
        else
            return std::is_same_v<T, std::variant_alternative_t<I, Data>> || isHeld<T, I + 1>();
    }

    Data m_data;
};

/// One entry of a `StoreMap`.
struct StoreMapEntry {
    StoreValue key;
    StoreValue value;
    bool operator==(const StoreMapEntry&) const = default;
};

inline StoreValue::Kind StoreValue::kind() const { return Kind(m_data.index()); }

// Defined here, where StoreMapEntry is complete (the variant needs it).
inline StoreValue::StoreValue(std::nullptr_t) {}
inline StoreValue::StoreValue(bool value) : m_data(value) {}
template <std::integral T>
    requires(!std::same_as<T, bool>)
inline StoreValue::StoreValue(T value) : m_data(qint64(value)) {}
inline StoreValue::StoreValue(double value) : m_data(value) {}
inline StoreValue::StoreValue(const QString& text) : m_data(text) {}
inline StoreValue::StoreValue(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
inline StoreValue::StoreValue(const QByteArray& bytes) : m_data(bytes) {}
inline StoreValue::StoreValue(const QList<qint64>& list) : m_data(list) {}
inline StoreValue::StoreValue(const QList<double>& list) : m_data(list) {}
inline StoreValue::StoreValue(const QList<bool>& list) : m_data(list) {}
inline StoreValue::StoreValue(const QStringList& list) : m_data(list) {}
inline StoreValue::StoreValue(StoreList list) : m_data(std::move(list)) {}
inline StoreValue::StoreValue(StoreMap map) : m_data(std::move(map)) {}
inline StoreValue::StoreValue(const DateTime& time) : m_data(time) {}
inline StoreValue::StoreValue(StoreRecord record) : m_data(std::move(record)) {}

inline bool StoreValue::operator==(const StoreValue& other) const
{
    return m_data == other.m_data;
}

} // namespace orvane::core
