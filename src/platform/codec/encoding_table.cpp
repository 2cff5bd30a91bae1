/*
 * Maps the encoding labels shown to users to iconv codec names. One constant table feeds both the
 * list of labels and the lookup, so a label's position in the list is also its row in the table. A
 * label without a row falls back to UTF-8, and the UTF-8 test follows the same path.
 */
#include "platform/codec/encoding_table.h"

#include <array>

namespace orvane::platform {

namespace {

struct Entry {
    const char* name;
    const char* codec;
};

// Order matters: it is the order users see and the index sessions look up.
constexpr std::array<Entry, 28> kEntries{{
    {"utf-8", "UTF-8"},
    {"gbk (compatible with GB-2312)", "GBK"},
    {"KOI8", "KOI8-R"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"Big5", "BIG5"},
    {"cp-850", "CP850"},
    {"Latin 1 / ISO 8859-1", "ISO-8859-1"},
    {"Latin 2 / ISO 8859-2", "ISO-8859-2"},
    {"Latin 3 / ISO 8859-3", "ISO-8859-3"},
    {"Latin 4 / ISO 8859-4", "ISO-8859-4"},
    {"Latin 5 / ISO 8859-5", "ISO-8859-5"},
    {"Latin 6 / ISO 8859-6", "ISO-8859-6"},
    {"Latin 7 / ISO 8859-7", "ISO-8859-7"},
    {"Latin 8 / ISO 8859-8", "ISO-8859-8"},
    {"Latin 9 / ISO 8859-9", "ISO-8859-9"},
    {"Latin 10 / ISO 8859-10", "ISO-8859-10"},
    {"Latin 11 / ISO 8859-11", "ISO-8859-11"},
    {"Latin 13 / ISO 8859-13", "ISO-8859-13"},
    {"Latin 14 / ISO 8859-14", "ISO-8859-14"},
    {"Latin 15 / ISO 8859-15", "ISO-8859-15"},
    {"Latin 16 / ISO 8859-16", "ISO-8859-16"},
    {"Windows-1250 / cp-1250", "WINDOWS-1250"},
    {"Windows-1251 / cp-1251", "WINDOWS-1251"},
    {"Windows-1252 / cp-1252", "WINDOWS-1252"},
    {"Windows-1253 / cp-1253", "WINDOWS-1253"},
    {"Windows-1254 / cp-1254", "WINDOWS-1254"},
    {"Windows-1256 / cp-1256", "WINDOWS-1256"},
}};

} // namespace

// Built on the first call and shared from then on; C++ makes that initialisation thread-safe, and
// the returned reference stays valid.
const QStringList& EncodingTable::names()
{
    static const QStringList list = [] {
        QStringList result;
        for (const Entry& e : kEntries)
            result.append(QString::fromLatin1(e.name));
        return result;
    }();
    return list;
}

QByteArray EncodingTable::codecFor(const QString& name)
{
    // The match is exact and case-sensitive: "KOI8" is found at 2 and gives "KOI8-R", while plain
    // "gbk" is not listed and gives "UTF-8".
    const qsizetype index = names().indexOf(name);
    if (index < 0)
        return QByteArrayLiteral("UTF-8");
    return QByteArray(kEntries[std::size_t(index)].codec);
}

// Also true for an empty or unlisted label, because it tests the codec after the fallback.
bool EncodingTable::isUtf8(const QString& name)
{
    return codecFor(name) == "UTF-8";
}

} // namespace orvane::platform
