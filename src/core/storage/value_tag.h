#pragma once

#include <QtGlobal>

namespace orvane::core {

/// The tag byte in front of every stored value.
enum class ValueTag : quint8 {
    Null = 0,
    Integer = 1,      ///< 8-byte double holding the integer
    Real = 2,
    Bool = 3,
    Text = 4,         ///< u32 byte count + UTF-8
    Bytes = 5,
    IntegerList = 6,
    RealList = 7,
    BoolList = 8,
    TextList = 9,
    List = 10,        ///< elements tagged
    Map = 11,         ///< tagged key, tagged value per entry
    Reserved = 12,
    LocalDateTime = 16, ///< read only: double milliseconds, local time
    BigInteger = 17,    ///< not used by the program
    DateTime = 18,      ///< double milliseconds + 1 byte UTC flag
    FirstRecord = 32,   ///< 32 + type id
};

} // namespace orvane::core
