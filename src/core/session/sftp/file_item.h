#pragma once

#include "platform/sftp/sftp_entry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orvane::core {

/// The kind of an entry as the browser shows it (its icon and colour).
enum class FileType { Folder, Word, Excel, Powerpoint, Pdf, Text, Zip, Image, Video, Audio, Code, System, Unknown };

/// One entry of a remote directory as the browser lists it.
struct FileItem {
    QByteArray rawName;  ///< the server's bytes; every action uses these
    QString name;        ///< for display (U+FFFD where the bytes are not UTF-8)
    FileType type = FileType::Unknown;
    qint64 size = 0;
    QDateTime modified;  ///< local time; 1970-01-01 00:00 UTC when the server gave none
    quint32 permissions = 0;  ///< mode bits with the file type; 0 when unknown
    bool regularFile = false;  ///< for a symbolic link: its target is one
    bool symlink = false;
    /// For a symbolic link to a regular file: the target's real path, which
    /// opening and editing use (saving through the link would replace it).
    QByteArray linkTarget;

    bool operator==(const FileItem&) const = default;

    bool isFolder() const { return type == FileType::Folder; }
    /// "." or "..".
    bool isSpecial() const { return rawName == "." || rawName == ".."; }

    static FileItem fromEntry(const platform::SftpEntry& entry);
    /// The type key of a file name: by its extension compared in lower case
    /// (a name whose only "." is its first character has none).
    static FileType typeOfName(const QString& name);

    /// "512 B", "1.5 KB", "1.0 MB", "1.0 GB".
    static QString formatSize(qint64 bytes);
    /// "2024-03-07", local time.
    static QString formatDate(const QDateTime& when);
    /// "rwxr-xr-x" of the permission bits.
    static QString formatPermissions(quint32 mode);

    /// The browser's order: "." and "..", hidden folders, folders, files,
    /// hidden files; names compare by UTF-16 code units (hidden ones without
    /// their dot).
    static bool lessThan(const FileItem& a, const FileItem& b);
    static void sort(QList<FileItem>& items);
};

} // namespace orvane::core
