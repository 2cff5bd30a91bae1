#pragma once

#include "core/common/date_time.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace orvane::core {

/// What reading does when a field's JSON key or stored field is missing or null.
enum class WhenMissing : quint8 {
    /// The record cannot be read (JSON: RecordFormatError; store: the record is undecodable).
    fail,
    /// The field reads as absent; only for `std::optional` members.
    absent,
    /// The field reads as the descriptor's fallback.
    fallback,
    /// JSON only, date-times only: absent also when the text is not a date-time.
    absentIfUnreadable,
};

/// How an enum field is written: as its number, or as the decimal text of it.
enum class NumberForm : quint8 { number, decimalText };

/// The field number of a field that is never stored (kept in JSON only).
inline constexpr int notStored = -1;

/// Whether a member type is a `std::optional`.
template <class T>
inline constexpr bool isOptionalField = false;
template <class T>
inline constexpr bool isOptionalField<std::optional<T>> = true;

/// A member type without its `std::optional`.
template <class T>
struct FieldPlain {
    using Type = T;
};
template <class T>
struct FieldPlain<std::optional<T>> {
    using Type = T;
};

/// Whether a member type is a list of nested records.
template <class T>
inline constexpr bool isRecordList = false;
template <class E>
inline constexpr bool isRecordList<QList<E>> = std::is_class_v<E> && !std::is_same_v<E, QString>;

/// The type a field's fallback is written in within a constant field table:
/// UTF-8 text for texts, the number for integers, the value for truth values
/// and enums. Other kinds of fields have no fallback.
template <class T>
struct FieldFallback {
    using Type = std::monostate;
};
template <class T>
struct FieldFallback<std::optional<T>> : FieldFallback<T> {};
template <>
struct FieldFallback<QString> {
    using Type = const char*;
};
template <>
struct FieldFallback<qint64> {
    using Type = qint64;
};
template <>
struct FieldFallback<bool> {
    using Type = bool;
};
template <class T>
    requires std::is_enum_v<T>
struct FieldFallback<T> {
    using Type = T;
};

/// One field of a record, described once for its JSON form and its stored
/// form: the member, its JSON key (also its name in store messages), its
/// stored field number and how it is read when missing.
///
/// Records list their fields in `static constexpr auto fields()`, in JSON
/// key order; the store writes and reads them in field number order.
///
///     static constexpr auto fields()
///     {
///         return std::tuple{
///             field(&HostModel::id, "id", 0),
///             field(&HostModel::port, "port", 2).jsonOr(22),
///             field(&HostModel::password, "password", 5).secret(),
///             field(&HostModel::connectStatus, "connectStatus", notStored).jsonOr(0),
///         };
///     }
///
/// Plain members are required on both sides and `std::optional` members read
/// as absent, until the builder calls below say otherwise.
template <class R, class T>
struct RecordField {
    using Record = R;
    using Value = T;
    using Fallback = typename FieldFallback<T>::Type;

    T R::*member;
    const char* key;
    int number;
    WhenMissing json;
    WhenMissing store;
    Fallback fallback{};
    /// Secret fields are stored protected (store only; JSON holds them clear).
    bool alwaysSecret = false;
    /// Secret only for records for which this is true (null: never).
    bool (R::*secretWhen)() const = nullptr;
    NumberForm form = NumberForm::number;
    /// JSON object and stored map the field is nested in (null: none); only
    /// records stored as maps use it.
    const char* group = nullptr;

    /// Missing in JSON: reads as `value`; the store still requires the field.
    constexpr RecordField jsonOr(Fallback value) const
    {
        static_assert(!std::is_same_v<Fallback, std::monostate>, "this kind of field has no fallback");
        RecordField f = *this;
        f.json = WhenMissing::fallback;
        f.fallback = value;
        return f;
    }
    /// Missing in JSON or in the store: reads as `value`.
    constexpr RecordField missingAs(Fallback value) const
    {
        RecordField f = jsonOr(value);
        f.store = WhenMissing::fallback;
        return f;
    }
    /// A JSON value that is not a readable date-time reads as absent.
    constexpr RecordField lenientJson() const
    {
        static_assert(std::is_same_v<T, std::optional<DateTime>>, "only optional date-times read leniently");
        RecordField f = *this;
        f.json = WhenMissing::absentIfUnreadable;
        return f;
    }
    constexpr RecordField secret() const
    {
        RecordField f = *this;
        f.alwaysSecret = true;
        return f;
    }
    constexpr RecordField secretIf(bool (R::*predicate)() const) const
    {
        RecordField f = *this;
        f.secretWhen = predicate;
        return f;
    }
    constexpr RecordField asDecimalText() const
    {
        static_assert(std::is_enum_v<T>, "only enums are written as decimal text");
        RecordField f = *this;
        f.form = NumberForm::decimalText;
        return f;
    }
    constexpr RecordField inGroup(const char* name) const
    {
        RecordField f = *this;
        f.group = name;
        return f;
    }

    /// Whether the field is stored protected in `record`.
    bool isSecret(const R& record) const { return alwaysSecret || (secretWhen && (record.*secretWhen)()); }
    bool isStored() const { return number != notStored; }
};

/// A field with the defaults for its kind (see RecordField).
template <class R, class T>
constexpr RecordField<R, T> field(T R::*member, const char* key, int number = notStored)
{
    constexpr WhenMissing missing = isOptionalField<T> ? WhenMissing::absent : WhenMissing::fail;
    return RecordField<R, T>{member, key, number, missing, missing};
}

/// The value a table's `fallback` stands for, as a `T` (see FieldFallback).
template <class T, class Fallback>
T fieldFallback(Fallback fallback)
{
    if constexpr (std::is_same_v<Fallback, std::monostate>)
        return T();
    else if constexpr (std::is_same_v<T, QString>)
        return QString::fromUtf8(fallback);
    else
        return T(fallback);
}

/// The number written as `text` in decimal, or nothing.
inline std::optional<qint64> decimalNumber(const QString& text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace orvane::core
