#pragma once

#include <QString>

namespace orvane::platform {

/// Chinese to tone-less pinyin, for sorting names.
///
/// Each Chinese character becomes its pinyin syllable through ICU's Han-Latin
/// transliteration; phrases of the polyphone table (data/pinyin) take the
/// phrase's reading instead (重庆 → chongqing, 银行 → yinhang), longest match
/// first. Characters that cannot be converted are dropped, all other
/// characters are kept, and syllables are joined without separators.
class PinyinConverter {
public:
    /// The pinyin of `text` as described above.
    static QString toPinyin(const QString& text);
    /// `toPinyin(text)` lower-cased: the key names are sorted by.
    static QString sortKey(const QString& text);
};

} // namespace orvane::platform
