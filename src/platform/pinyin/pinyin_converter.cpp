/*
 * Turns Chinese text into plain Latin letters by walking it code point by code point. At each Han
 * character the phrase table is tried first, then a single-character conversion through ICU whose
 * results are cached; everything else is copied unchanged. The table, transliterator and cache are
 * built together on the first text that contains Han, and one mutex guards them from then on.
 */
#include "platform/pinyin/pinyin_converter.h"

#include "platform/resources/tsv_resource.h"

#include <QHash>
#include <QMutex>

#include <unicode/translit.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>

// The phrase table lives in a resource of this static library; it must be
// registered by name, from the global namespace.
static void initPinyinResource()
{
    Q_INIT_RESOURCE(pinyin_data);
}

namespace orvane::platform {

namespace {

struct Tables {
    QHash<QString, QString> phrases;
    // Starts at 1, so an empty table never enters the phrase loop, which needs a length of at
    // least 2. Counted in UTF-16 units, which can exceed the code points compared later; that
    // costs extra lookups but misses no phrase.
    int longestPhrase = 1;
    std::unique_ptr<icu::Transliterator> transliterator;
    QHash<char32_t, QString> cache;
};

Tables& tables()
{
    static Tables t = [] {
        Tables loaded;
        initPinyinResource();
        for (const auto& [phrase, reading] : readTsvResource(QStringLiteral(":/orvane/pinyin/phrases.tsv"))) {
            loaded.phrases.insert(phrase, reading.trimmed());
            loaded.longestPhrase = std::max(loaded.longestPhrase, int(phrase.size()));
        }
        UErrorCode status = U_ZERO_ERROR;
        loaded.transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        // Without a transliterator the phrases still convert, and single Han characters give an
        // empty syllable.
        if (U_FAILURE(status))
            loaded.transliterator.reset();
        return loaded;
    }();
    return t;
}

QMutex& mutex()
{
    static QMutex m;
    return m;
}

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(UChar32(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// The syllable of one character, or empty when ICU has none.
QString syllable(Tables& t, char32_t c)
{
    if (auto it = t.cache.constFind(c); it != t.cache.constEnd())
        return *it;
    QString result;
    if (t.transliterator) {
        icu::UnicodeString text = icu::UnicodeString(UChar32(c));
        t.transliterator->transliterate(text);
        std::string utf8;
        text.toUTF8String(utf8);
        const QString converted = QString::fromStdString(utf8).remove(QLatin1Char(' '));
        // ICU passes a character it has no reading for through unchanged, so a result that still
        // holds Han counts as no reading.
        bool stillHan = false;
        for (char32_t d : converted.toUcs4())
            stillHan = stillHan || isHan(d);
        if (!stillHan)
            result = converted;
    }
    // Empty results are cached too, so an unknown character is converted only once.
    t.cache.insert(c, result);
    return result;
}

} // namespace

QString PinyinConverter::toPinyin(const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    // Text without Chinese is its own pinyin: answered without loading the
    // phrase table and the transliterator, which take a while to build.
    if (std::none_of(chars.begin(), chars.end(), [](uint c) { return isHan(char32_t(c)); }))
        return text;
    // Held for the whole walk, because syllable() writes to the shared cache.
    QMutexLocker lock(&mutex());
    Tables& t = tables();
    QString out;
    for (qsizetype i = 0; i < chars.size();) {
        const char32_t c = chars[i];
        if (!isHan(c)) {
            out += QString::fromUcs4(&c, 1);
            ++i;
            continue;
        }
        // Longest phrase of the table that starts here.
        bool matched = false;
        // With a longest phrase of 4 and 重庆市 left, lengths 3 and 2 are tried in turn; a match on
        // 重庆 appends its reading and moves i on by 2, leaving 市 for the next round.
        for (qsizetype len = std::min<qsizetype>(t.longestPhrase, chars.size() - i); len >= 2 && !matched; --len) {
            const QString candidate = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + i), len);
            if (auto it = t.phrases.constFind(candidate); it != t.phrases.constEnd()) {
                out += *it;
                i += len;
                matched = true;
            }
        }
        if (matched)
            continue;
        out += syllable(t, c);
        ++i;
    }
    return out;
}

QString PinyinConverter::sortKey(const QString& text)
{
    return toPinyin(text).toLower();
}

} // namespace orvane::platform
