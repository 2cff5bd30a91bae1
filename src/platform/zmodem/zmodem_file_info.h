#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orvane::platform {

/// The description of a file in a ZMODEM offer (the ZFILE subpacket): its
/// path name, then optionally length (decimal), modification time (octal
/// seconds since 1970), mode (octal), serial, files and bytes remaining.
struct ZmodemFileInfo {
    /// The name as the sender wrote it (usually UTF-8, possibly with folders).
    QByteArray pathName;
    std::optional<qint64> length;
    std::optional<qint64> modificationTime;
    std::optional<int> mode;
    std::optional<int> filesRemaining;
    std::optional<qint64> bytesRemaining;

    /// The name as text (malformed UTF-8 shows as U+FFFD).
    QString name() const { return QString::fromUtf8(pathName); }

    /// Reads a ZFILE subpacket; fields that are missing or unreadable stay absent.
    static ZmodemFileInfo parse(QByteArrayView subpacket);
    /// The subpacket for this description. A field after an absent one is
    /// written as 0, since the fields are told apart by position.
    QByteArray encode() const;
};

} // namespace orvane::platform
