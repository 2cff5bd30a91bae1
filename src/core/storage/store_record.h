#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace orvane::core {

/// A record (HostModel, NoteModel, …) held inside a `StoreValue`.
///
/// Records are plain copyable values; this holder erases their type so that
/// one value kind can carry any of them. The held record is immutable and
/// shared between copies. Two holders are equal when they hold the same type
/// and the records compare equal.
class StoreRecord {
public:
    template <class T>
    static StoreRecord of(T record)
    {
        StoreRecord r;
        r.m_holder = std::make_shared<const Typed<T>>(std::move(record));
        return r;
    }

    /// The held record's type (what the store looks its adapter up by).
    std::type_index type() const { return m_holder->type(); }

    /// The record if it is a `T`, else nullptr.
    template <class T>
    const T* as() const
    {
        if (m_holder->type() != std::type_index(typeid(T)))
            return nullptr;
        return &static_cast<const Typed<T>&>(*m_holder).value;
    }

    bool operator==(const StoreRecord& other) const
    {
        return m_holder == other.m_holder || m_holder->equals(*other.m_holder);
    }

private:
    StoreRecord() = default;

    struct Holder {
        virtual ~Holder() = default;
        virtual std::type_index type() const = 0;
        virtual bool equals(const Holder& other) const = 0;
    };

    template <class T>
    struct Typed final : Holder {
        explicit Typed(T v) : value(std::move(v)) {}
        std::type_index type() const override { return std::type_index(typeid(T)); }
        bool equals(const Holder& other) const override
        {
            return other.type() == type() && static_cast<const Typed<T>&>(other).value == value;
        }
        T value;
    };

    std::shared_ptr<const Holder> m_holder;
};

} // namespace orvane::core
