#pragma once

#include <QString>

#include <compare>
#include <variant>

namespace orvane::core {

/// The key of one entry of a box: an unsigned 32-bit integer or a text of at
/// most 255 UTF-8 bytes. The program itself uses text keys; integer keys are
/// read from files that hold them.
///
/// Keys order as the box index does: integer keys first in increasing order,
/// then text keys by their UTF-16 code units.
class StoreKey {
public:
    StoreKey() = default;
    StoreKey(const QString& text) : m_key(text) {}
    StoreKey(const char* utf8) : m_key(QString::fromUtf8(utf8)) {}
    /// An integer key.
    static StoreKey integer(quint32 value);

    bool isInteger() const { return std::holds_alternative<quint32>(m_key); }
    bool isText() const { return !isInteger(); }
    quint32 toInteger() const { return isInteger() ? std::get<quint32>(m_key) : 0; }
    QString toText() const { return isText() ? std::get<QString>(m_key) : QString(); }

    /// Text for messages and for dumps: the text itself or the decimal integer.
    QString toString() const;

    bool operator==(const StoreKey& other) const { return m_key == other.m_key; }
    std::strong_ordering operator<=>(const StoreKey& other) const;

private:
    std::variant<QString, quint32> m_key;
};

} // namespace orvane::core
