/*
 * Builds integer keys and gives keys their text and their index order; the kind is compared before
 * the content, so integer 7 and text "7" stay distinct keys although both print as 7.
 */
#include "core/storage/store_key.h"

namespace orvane::core {

StoreKey StoreKey::integer(quint32 value)
{
    StoreKey key;
    key.m_key = value;
    return key;
}

QString StoreKey::toString() const
{
    return isInteger() ? QString::number(toInteger()) : toText();
}

std::strong_ordering StoreKey::operator<=>(const StoreKey& other) const
{
    if (isInteger() != other.isInteger())
        return isInteger() ? std::strong_ordering::less : std::strong_ordering::greater;
    // Both keys are of one kind from here on, so the std::get calls below cannot throw.
    if (isInteger())
        return toInteger() <=> other.toInteger();
    // QString's comparison is by UTF-16 code units.
    const int c = QString::compare(std::get<QString>(m_key), std::get<QString>(other.m_key));
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

} // namespace orvane::core
