#pragma once

#include <QString>
#include <QStringList>

namespace orvane::platform {

/// The character encodings a host can be given, in the order the host editor
/// lists them. Position 0 is UTF-8; the others name a legacy codec.
class EncodingTable {
public:
    /// The 28 names exactly as stored in a host's `encoding` field.
    static const QStringList& names();

    /// The iconv name of the codec behind a listed name: "UTF-8" for position
    /// 0 and for a name that is empty or not listed (strict UTF-8).
    /// "KOI8" is KOI8-R; "Latin N / ISO 8859-M" labels select ISO 8859-M.
    static QByteArray codecFor(const QString& name);

    /// True when `name` selects the UTF-8 path.
    static bool isUtf8(const QString& name);
};

} // namespace orvane::platform
