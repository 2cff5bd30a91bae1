/*
 * Converts between a file description and its subpacket: a name, a NUL, numbers separated by
 * spaces, a NUL. Both directions tell the numbers apart by position alone, so the one at index 3,
 * which is not kept, still takes its place.
 */
#include "platform/zmodem/zmodem_file_info.h"

#include <QList>

namespace orvane::platform {

namespace {

std::optional<qint64> number(const QList<QByteArray>& fields, int index, int base)
{
    if (index >= fields.size())
        return std::nullopt;
    bool ok = false;
    // An empty field fails here as well, so a subpacket with nothing after the name leaves the
    // numbers absent. In base 8, "644" gives 420 and "9" fails.
    const qint64 value = fields.at(index).toLongLong(&ok, base);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

ZmodemFileInfo ZmodemFileInfo::parse(QByteArrayView subpacket)
{
    ZmodemFileInfo info;
    const qsizetype nul = subpacket.indexOf('\0');
    info.pathName = (nul < 0 ? subpacket : subpacket.first(nul)).toByteArray();
    if (nul < 0)
        return info;
    QByteArrayView rest = subpacket.sliced(nul + 1);
    const qsizetype end = rest.indexOf('\0');
    if (end >= 0)
        rest = rest.first(end);
    // Runs of spaces are collapsed first, since an empty field between two spaces would shift the
    // later ones.
    const QList<QByteArray> fields = rest.toByteArray().simplified().split(' ');
    info.length = number(fields, 0, 10);
    info.modificationTime = number(fields, 1, 8);
    if (const auto mode = number(fields, 2, 8); mode && *mode <= 0xffff)
        info.mode = int(*mode);
    if (const auto files = number(fields, 4, 10); files && *files <= 0x7fffffff)
        info.filesRemaining = int(*files);
    info.bytesRemaining = number(fields, 5, 10);
    return info;
}

QByteArray ZmodemFileInfo::encode() const
{
    QByteArray out = pathName;
    out.append('\0');
    QByteArrayList fields;
    fields << QByteArray::number(length.value_or(0)) << QByteArray::number(modificationTime.value_or(0), 8)
           << QByteArray::number(mode.value_or(0), 8) << "0" << QByteArray::number(filesRemaining.value_or(0))
           << QByteArray::number(bytesRemaining.value_or(0));
    // Trailing fields that were never given are left out.
    int keep = 1;
    if (modificationTime)
        keep = 2;
    if (mode)
        keep = 3;
    // Five, because the fixed "0" comes before it: a length of 100 and 2 files alone give "100 0 0
    // 0 2".
    if (filesRemaining)
        keep = 5;
    if (bytesRemaining)
        keep = 6;
    if (length || keep > 1)
        out.append(fields.mid(0, keep).join(' '));
    out.append('\0');
    return out;
}

} // namespace orvane::platform
