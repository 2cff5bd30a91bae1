#pragma once

#include "core/model/record_field.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

namespace orvane::core {

namespace record_table_detail {

template <class R>
inline constexpr std::size_t fieldCount = std::tuple_size_v<decltype(R::fields())>;

template <class R>
constexpr std::array<int, fieldCount<R>> numbers()
{
    std::array<int, fieldCount<R>> n{};
    std::apply([&](const auto&... field) {
        std::size_t i = 0;
        ((n[i++] = field.number), ...);
    }, R::fields());
    return n;
}

template <class R>
constexpr std::size_t storedCount()
{
    const auto n = numbers<R>();
    return std::size_t(std::count_if(n.begin(), n.end(), [](int number) { return number != notStored; }));
}

/// Table positions of the stored fields, by increasing field number.
template <class R>
constexpr std::array<std::size_t, storedCount<R>()> storeOrder()
{
    const auto n = numbers<R>();
    std::array<std::size_t, storedCount<R>()> order{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i] != notStored)
            order[next++] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return n[a] < n[b]; });
    return order;
}

template <class R>
constexpr bool numbersValid()
{
    const auto n = numbers<R>();
    const auto order = storeOrder<R>();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int number = n[order[i]];
        if (number > 255 || (i > 0 && n[order[i - 1]] == number))
            return false;
    }
    return true;
}

template <class R>
constexpr bool keysDistinct()
{
    std::array<std::string_view, fieldCount<R>> keys{};
    std::apply([&](const auto&... field) {
        std::size_t i = 0;
        ((keys[i++] = field.key), ...);
    }, R::fields());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[i] == keys[j])
                return false;
        }
    }
    return true;
}

} // namespace record_table_detail

/// Walks the field table of record type `R` (its `static constexpr auto
/// fields()`). The table is checked when it is first walked: JSON keys
/// distinct, field numbers distinct and within one byte.
template <class R>
class RecordTable {
public:
    static constexpr auto table = R::fields();

    /// Calls `visit(descriptor)` for every field in table (JSON key) order.
    template <class Visit>
    static void forEach(Visit&& visit)
    {
        std::apply([&](const auto&... field) { (visit(field), ...); }, table);
    }

    /// Calls `visit(descriptor)` for every stored field in increasing field number.
    template <class Visit>
    static void forEachStored(Visit&& visit)
    {
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            (visit(std::get<storeOrder[K]>(table)), ...);
        }(std::make_index_sequence<storeOrder.size()>{});
    }

private:
    static constexpr auto storeOrder = record_table_detail::storeOrder<R>();
    static_assert(record_table_detail::numbersValid<R>(), "field numbers must be distinct and fit one byte");
    static_assert(record_table_detail::keysDistinct<R>(), "JSON keys must be distinct");
};

} // namespace orvane::core
