/*
 * Turns SFTP directory entries into list items, formats their fields for display and puts them in
 * order. An item's type comes from the directory attribute or else from its name's extension,
 * looked up in a table built on first use. Sorting goes through one comparison that settles the
 * group first and compares names only within a group.
 */
#include "core/session/sftp/file_item.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>

namespace orvane::core {

namespace {

const QHash<QString, FileType>& extensionTypes()
{
    static const QHash<QString, FileType> table = [] {
        QHash<QString, FileType> t;
        // Keys carry the dot and are lower case, the form typeOfName() looks up; an entry written
        // otherwise would not be found.
        const auto add = [&t](FileType type, std::initializer_list<const char*> extensions) {
            for (const char* e : extensions)
                t.insert(QString::fromLatin1(e), type);
        };
        add(FileType::Word, {".doc", ".docx", ".odt"});
        add(FileType::Excel, {".xls", ".xlsx", ".ods"});
        add(FileType::Powerpoint, {".ppt", ".pptx", ".odp"});
        add(FileType::Pdf, {".pdf"});
        add(FileType::Text, {".txt", ".log", ".md"});
        add(FileType::Zip, {".zip", ".rar", ".7z", ".tar", ".gz", ".bz2", ".xz"});
        add(FileType::Image, {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".svg", ".webp"});
        add(FileType::Video, {".mp4", ".mkv", ".avi", ".mov", ".flv", ".wmv", ".webm"});
        add(FileType::Audio, {".mp3", ".wav", ".flac", ".aac", ".ogg", ".m4a"});
        add(FileType::Code, {".js", ".dart", ".cpp", ".c", ".h", ".java", ".jar", ".py", ".sh", ".rb", ".php", ".html",
                             ".css", ".xml", ".json", ".yaml", ".yml", ".sql"});
        add(FileType::System, {".exe", ".bin", ".iso", ".dll", ".deb", ".rpm", ".apk"});
        return t;
    }();
    return table;
}

bool isHidden(const FileItem& item)
{
    return item.name.startsWith(QLatin1Char('.'));
}

int compareNames(const QString& a, const QString& b)
{
    // Case-sensitive order puts capitals first: "Zeta" comes before "alpha".
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Negative when a comes first.
int compare(const FileItem& a, const FileItem& b)
{
    // The groups run: special entries, hidden folders, other folders, visible files, hidden files.
    // Each test relies on the earlier ones having returned.
    const bool aSpecial = a.isSpecial();
    const bool bSpecial = b.isSpecial();
    if (aSpecial && bSpecial)
        return compareNames(a.name, b.name);
    if (aSpecial != bSpecial)
        return aSpecial ? -1 : 1;
    const bool aHiddenFolder = a.isFolder() && isHidden(a);
    const bool bHiddenFolder = b.isFolder() && isHidden(b);
    if (aHiddenFolder && bHiddenFolder)
        return compareNames(a.name.mid(1), b.name.mid(1));
    if (aHiddenFolder != bHiddenFolder)
        return aHiddenFolder ? -1 : 1;
    if (a.isFolder() && b.isFolder())
        return compareNames(a.name, b.name);
    if (a.isFolder() != b.isFolder())
        return a.isFolder() ? -1 : 1;
    const bool aHidden = isHidden(a);
    const bool bHidden = isHidden(b);
    if (aHidden && bHidden)
        return compareNames(a.name.mid(1), b.name.mid(1));
    // The reverse of the folder rule: hidden files go last, hidden folders first.
    if (aHidden != bHidden)
        return aHidden ? 1 : -1;
    return compareNames(a.name, b.name);
}

} // namespace

FileType FileItem::typeOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers names without a dot (-1) and names whose only dot leads (0), so ".pdf" alone is
    // Unknown. "a.tar.gz" is looked up as ".gz".
    if (dot <= 0)
        return FileType::Unknown;
    return extensionTypes().value(name.mid(dot).toLower(), FileType::Unknown);
}

FileItem FileItem::fromEntry(const platform::SftpEntry& entry)
{
    FileItem item;
    // The raw bytes are kept because fromUtf8 replaces invalid sequences, after which the server's
    // name cannot be recovered from the text.
    item.rawName = entry.name;
    item.name = QString::fromUtf8(entry.name);
    const platform::SftpAttributes& a = entry.attributes;
    // The directory test comes first, so a folder named "old.zip" stays a folder.
    item.type = a.isDirectory() ? FileType::Folder : typeOfName(item.name);
    item.size = a.hasSize() ? qint64(a.size) : 0;
    // Without a reported time the item shows the start of the Unix epoch.
    item.modified = QDateTime::fromSecsSinceEpoch(a.hasModificationTime() ? qint64(a.mtime) : 0, Qt::UTC)
                        .toLocalTime();
    item.permissions = a.hasPermissions() ? a.permissions : 0;
    item.regularFile = a.isRegularFile();
    item.symlink = a.isSymlink();
    return item;
}

QString FileItem::formatSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    // Units step by 1024: 1023 gives "1023 B" and 1536 gives "1.5 KB".
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    if (bytes >= 1073741824)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1073741824.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1048576.0, 0, 'f', 1);
}

QString FileItem::formatDate(const QDateTime& when)
{
    const QDate d = when.toLocalTime().date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString FileItem::formatPermissions(quint32 mode)
{
    QString text;
    const char* letters = "rwx";
    // Goes from the owner's read bit (8) down to execute for others (0), so 0754 gives
    // "rwxr-xr--". Higher bits, such as the file type, are ignored.
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QLatin1Char(letters[(8 - bit) % 3]) : QLatin1Char('-');
    return text;
}

bool FileItem::lessThan(const FileItem& a, const FileItem& b)
{
    return compare(a, b) < 0;
}

void FileItem::sort(QList<FileItem>& items)
{
    // Stable, so items that compare equal keep their incoming order.
    std::stable_sort(items.begin(), items.end(), &FileItem::lessThan);
}

} // namespace orvane::core
