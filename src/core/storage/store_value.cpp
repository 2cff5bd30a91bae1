/*
 * Supplies fixed wording for each value kind; the results are string literals, so a caller may
 * keep them and must not free them.
 */
#include "core/storage/store_value.h"

namespace orvane::core {

const char* StoreValue::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Integer: return "integer";
    case Kind::Real: return "real number";
    case Kind::Bool: return "truth value";
    case Kind::Text: return "text";
    case Kind::Bytes: return "byte list";
    case Kind::IntegerList: return "integer list";
    case Kind::RealList: return "real-number list";
    case Kind::BoolList: return "truth-value list";
    case Kind::TextList: return "text list";
    case Kind::List: return "list";
    case Kind::Map: return "map";
    case Kind::DateTime: return "date-time";
    case Kind::Record: return "record";
    }
    // Reached only by a number outside the enumeration, since each kind returns above.
    return "value";
}

} // namespace orvane::core
