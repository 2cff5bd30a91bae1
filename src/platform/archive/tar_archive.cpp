/*
 * Packs a local folder into a gzip-compressed tar file and unpacks archives into a folder, moving
 * file data in blocks. Packing writes the root entry first, then passes each path found by a
 * recursive walk to one entry writer; the first error ends the walk and the partial archive is
 * deleted. Unpacking maps each entry name to a path below the folder before writing anything for
 * it, and file data goes to a temporary file that is renamed once complete. Both directions poll
 * the cancel flag between entries, so a large file is finished before a cancel is noticed.
 */
#include "platform/archive/tar_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <sys/stat.h>

namespace orvane::platform {

namespace {

// 262144 bytes, used for file reads while packing and for the archive reads and data buffer while
// extracting.
constexpr qint64 kBlock = 256 * 1024;

// Serves read and write handles alike, since archive_free accepts both, so every early return
// releases the archive.
struct ArchiveDeleter {
    void operator()(archive* a) const
    {
        if (a)
            archive_free(a);
    }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// The library may have no message for a failure; then `what` is returned alone, without a colon.
QString archiveError(archive* a, const QString& what)
{
    const char* text = archive_error_string(a);
    return text ? QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(text)) : what;
}

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

// One entry: its header, then a regular file's bytes streamed in blocks.
QString writeEntry(archive* out, const QString& path, const QByteArray& name)
{
    struct stat st {};
    const QByteArray local = QFile::encodeName(path);
    // lstat describes a link itself, where stat would describe its target, so the type tests below
    // can recognise links.
    if (::lstat(local.constData(), &st) != 0)
        return QStringLiteral("Cannot read %1").arg(path);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        return {}; // sockets, FIFOs and devices have no place in a copy
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    // Fills in size, mode and times together. The size has to be known now because a tar header
    // precedes the data it describes.
    archive_entry_copy_stat(entry.get(), &st);
    archive_entry_copy_pathname(entry.get(), name.constData());
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(local.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return QStringLiteral("Cannot read the link %1").arg(path);
        // readlink reports a length and writes no terminating zero; truncating to that length lets
        // QByteArray supply the zero the next call relies on.
        target.truncate(n);
        archive_entry_copy_symlink(entry.get(), target.constData());
    }
    QFile file(path);
    // Opened before the header goes out, so an unreadable file fails without leaving an entry that
    // has no data.
    if (S_ISREG(st.st_mode) && !file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    if (archive_write_header(out, entry.get()) != ARCHIVE_OK)
        return archiveError(out, QStringLiteral("Cannot write the archive"));
    if (S_ISREG(st.st_mode)) {
        QByteArray block(kBlock, Qt::Uninitialized);
        qint64 n = 0;
        // A read gives 0 at the end of the file and -1 on failure; the check after the loop tells
        // the two apart.
        while ((n = file.read(block.data(), kBlock)) > 0) {
            if (archive_write_data(out, block.constData(), size_t(n)) < 0)
                return archiveError(out, QStringLiteral("Cannot write the archive"));
        }
        if (n < 0)
            return QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    }
    return {};
}

} // namespace

QString TarArchive::pack(const QString& folder, const QString& archivePath, const std::atomic<bool>* cancel)
{
    const QFileInfo root(folder);
    if (!root.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder);
    ArchivePtr out(archive_write_new());
    archive_write_add_filter_gzip(out.get());
    // Restricted pax stays plain ustar where that suffices and adds extended headers only for what
    // ustar cannot hold, such as very long names.
    archive_write_set_format_pax_restricted(out.get());
    if (archive_write_open_filename(out.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK)
        return archiveError(out.get(), QStringLiteral("Cannot create %1").arg(archivePath));
    const QString base = root.absoluteFilePath();
    const QByteArray top = QFile::encodeName(root.fileName());
    QString error = writeEntry(out.get(), base, top);
    // Hidden and System are needed to list dot files and broken links. Without FollowSymlinks the
    // walk does not descend into linked folders, so a link cycle cannot trap it.
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (error.isEmpty() && it.hasNext()) {
        const QString path = it.next();
        if (cancelled(cancel))
            error = QStringLiteral("Cancelled");
        else
            error = writeEntry(out.get(), path, top + '/' + QFile::encodeName(path.mid(base.size() + 1)));
    }
    // Closing writes the buffered tail, so a full disk may show up only here. It runs after an
    // error too, but the first error text is kept.
    if (archive_write_close(out.get()) != ARCHIVE_OK && error.isEmpty())
        error = archiveError(out.get(), QStringLiteral("Cannot write %1").arg(archivePath));
    if (!error.isEmpty())
        QFile::remove(archivePath);
    return error;
}

// Works on the text of the path alone and does not look at the disk. Both "a/../b" and "b" give
// "folder/b", while "a/../../b" cleans to "../b" and is refused.
QString TarArchive::safeTarget(const QString& folder, const QByteArray& entryName)
{
    const QString name = QFile::decodeName(entryName);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return {};
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String(".") || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(clean))
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + clean);
    // The slash is part of the comparison so that a sibling such as "/data/outer" does not pass as
    // lying inside "/data/out".
    if (!target.startsWith(base + QLatin1Char('/')))
        return {};
    return target;
}

// Files already renamed into place stay there when a later entry fails or the run is cancelled;
// `files` and `skipped` then describe the part that was done.
TarArchive::Extracted TarArchive::extract(const QString& archivePath, const QString& folder,
                                          const std::atomic<bool>* cancel)
{
    Extracted result;
    ArchivePtr in(archive_read_new());
    archive_read_support_filter_all(in.get());
    archive_read_support_format_all(in.get());
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), size_t(kBlock)) != ARCHIVE_OK) {
        result.error = archiveError(in.get(), QStringLiteral("Cannot open %1").arg(archivePath));
        return result;
    }
    archive_entry* entry = nullptr;
    QByteArray block(kBlock, Qt::Uninitialized);
    int status = ARCHIVE_OK;
    // ARCHIVE_WARN still delivers a usable entry, so it is unpacked like any other. A skipped
    // entry's data needs no reading, as the next header call passes over it.
    while ((status = archive_read_next_header(in.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        if (cancelled(cancel)) {
            result.error = QStringLiteral("Cancelled");
            return result;
        }
        // Copied because the entry's strings belong to the library and are reused for the next
        // header. A missing name becomes an empty array, which `safeTarget` refuses.
        const QByteArray name = archive_entry_pathname(entry);
        const QString shown = QString::fromUtf8(name);
        const QString target = safeTarget(folder, name);
        const mode_t type = archive_entry_filetype(entry);
        if (target.isEmpty()) {
            result.skipped << QStringLiteral("%1 (outside the folder)").arg(shown);
            continue;
        }
        // Hard links need their own test because such an entry can carry the regular file type.
        if (archive_entry_hardlink(entry) || (type != AE_IFREG && type != AE_IFDIR)) {
            result.skipped << QStringLiteral("%1 (a link or device)").arg(shown);
            continue;
        }
        if (type == AE_IFDIR) {
            if (!QDir().mkpath(target)) {
                result.error = QStringLiteral("Cannot create the folder %1").arg(target);
                return result;
            }
            continue;
        }
        const QFileInfo info(target);
        if (!QDir().mkpath(info.path())) {
            result.error = QStringLiteral("Cannot create the folder %1").arg(info.path());
            return result;
        }
        // Renaming would replace a link and would fail on a folder, so what already stands there
        // is kept and the entry is listed instead.
        if (info.isSymLink() || info.isDir()) {
            result.skipped << QStringLiteral("%1 (a link or folder is in its place)").arg(shown);
            continue;
        }
        // The temporary file sits beside its target, as a rename cannot cross file systems.
        // "/out/a.txt" is first written as "/out/.a.txt.", eight random hex digits and ".part".
        const QString temporary = info.path() + QStringLiteral("/.%1.%2.part")
                                                    .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8));
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            result.error = QStringLiteral("Cannot write %1: %2").arg(target, file.errorString());
            return result;
        }
        la_ssize_t n = 0;
        bool written = true;
        while ((n = archive_read_data(in.get(), block.data(), size_t(block.size()))) > 0) {
            if (file.write(block.constData(), n) != n) {
                written = false;
                break;
            }
        }
        // A failed write leaves the loop with n above 0, a failed archive read with n below 0. The
        // flush brings out errors on data still buffered by QFile before the rename makes the file
        // visible.
        if (!written || n < 0 || !file.flush()) {
            result.error = n < 0 ? archiveError(in.get(), QStringLiteral("Cannot read %1").arg(archivePath))
                                 : QStringLiteral("Cannot write %1: %2").arg(target, file.errorString());
            file.close();
            file.remove();
            return result;
        }
        // Of the stored mode only the owner's execute bit is used: 0755 becomes 0744, 0600 becomes
        // 0644, and set-user-id bits are dropped.
        file.setPermissions(QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadGroup | QFileDevice::ReadOther)
                            | ((archive_entry_perm(entry) & 0100) ? QFileDevice::ExeOwner | QFileDevice::ExeUser
                                                                   : QFileDevice::Permissions()));
        file.close();
        // rename(2) replaces what an earlier entry of the same name wrote.
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            file.remove();
            result.error = QStringLiteral("Cannot write %1").arg(target);
            return result;
        }
        // Counts regular files written, not folders; two entries with the same name count twice.
        ++result.files;
    }
    // Only ARCHIVE_EOF is a normal end. Any other status that stopped the loop, such as a
    // truncated archive, is reported.
    if (status != ARCHIVE_EOF)
        result.error = archiveError(in.get(), QStringLiteral("Cannot read %1").arg(archivePath));
    return result;
}

} // namespace orvane::platform
