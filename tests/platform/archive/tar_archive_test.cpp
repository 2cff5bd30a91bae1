// Local tar archives: a folder round trip, and hostile archives that must not
// write outside the target folder.
#include "platform/archive/tar_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

using orvane::platform::TarArchive;

namespace {

// One tar member to forge. For AE_IFREG the content is the file body and must not be null, because
// its length is taken with strlen; for types other than regular files and symbolic links it is not
// read.
struct Entry {
    const char* name;
    mode_t type;
    const char* content;  // a link's target for links
};

// Writes a gzip-compressed tar with the given entries, as a hostile host could.
void writeArchive(const QString& path, const QList<Entry>& entries)
{
    archive* out = archive_write_new();
    archive_write_add_filter_gzip(out);
    archive_write_set_format_pax_restricted(out);
    // ASSERT_EQ returns from this helper only, and needs it to return void. The calling test
    // carries on after such a failure.
    ASSERT_EQ(archive_write_open_filename(out, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name);
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        // The header has to announce how many body bytes follow, so the size is settled before it
        // is written: "fine" gives 4, while links and devices carry no body and give 0.
        const size_t size = e.type == AE_IFREG ? strlen(e.content) : 0;
        archive_entry_set_size(entry, la_int64_t(size));
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.content);
        // A regular entry whose name starts with "hard" becomes a hard link to a file outside the
        // target folder. Its content is left empty so that no body follows the header.
        if (e.type == AE_IFREG && QByteArray(e.name).startsWith("hard"))
            archive_entry_set_hardlink(entry, "/etc/passwd");
        archive_write_header(out, entry);
        if (size)
            archive_write_data(out, e.content, size);
        archive_entry_free(entry);
    }
    archive_write_close(out);
    archive_write_free(out);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(TarArchive, AFolderPacksAndUnpacksUnderItsOwnName)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("my folder"));
    // The leading dash, and the spaces, quotes and $(x) in the file name below, would be misread
    // if a name were taken as an option or as shell text. The empty folder has no file to imply
    // it, so it must be stored as an entry itself.
    QDir().mkpath(folder + QStringLiteral("/-sub/empty"));
    QFile f(folder + QStringLiteral("/-sub/$(x) 'y'.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(600 * 1024, 'z'));
    // Closing flushes QFile's buffer, so pack sees all 614400 bytes.
    f.close();
    const QString archive = dir.filePath(QStringLiteral("a.tar.gz"));
    // pack reports success as an empty string, and anything else is the error text.
    ASSERT_EQ(TarArchive::pack(folder, archive), QString());
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const TarArchive::Extracted result = TarArchive::extract(archive, out);
    EXPECT_EQ(result.error, QString());
    EXPECT_TRUE(result.skipped.isEmpty());
    EXPECT_EQ(read(out + QStringLiteral("/my folder/-sub/$(x) 'y'.txt")), QByteArray(600 * 1024, 'z'));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/my folder/-sub/empty")).isDir());
}

TEST(TarArchive, EntriesThatWouldLeaveTheFolderOrAreLinksAreSkippedAndListed)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("evil.tar.gz"));
    writeArchive(archive, {
                              {"ok/file.txt", AE_IFREG, "fine"},
                              {"../escaped.txt", AE_IFREG, "outside"},
                              {"ok/../../escaped2.txt", AE_IFREG, "outside"},
                              {"/tmp/absolute.txt", AE_IFREG, "absolute"},
                              {"ok/link", AE_IFLNK, "/etc"},
                              {"ok/link/passwd", AE_IFREG, "through the link"},
                              {"hardlink", AE_IFREG, ""},
                              {"ok/device", AE_IFCHR, ""},
                              {"./ok/dotted.txt", AE_IFREG, "dotted"},
                          });
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const TarArchive::Extracted result = TarArchive::extract(archive, out);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(read(out + QStringLiteral("/ok/file.txt")), "fine");
    EXPECT_EQ(read(out + QStringLiteral("/ok/dotted.txt")), "dotted");
    // Taken from "out", "../escaped.txt" would land here, in its parent folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/../escaped2.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.txt")));
    // The link is skipped, so the later ok/link/passwd makes ok/link a real folder. Had the link
    // been created, that entry would have been written through it into /etc.
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/ok/link")).isSymLink());
    EXPECT_EQ(result.files, 3);  // file.txt, dotted.txt, and ok/link/passwd as a plain file
    // Three of the nine entries are written. The six skipped are the two with "..", the absolute
    // path, the symbolic link, the hard link and the device.
    EXPECT_EQ(result.skipped.size(), 6) << result.skipped.join(QLatin1Char('\n')).toStdString();
    // Only the folder was written: no temporary names stayed.
    EXPECT_TRUE(QDir(out + QStringLiteral("/ok")).entryList({QStringLiteral(".*.part")}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST(TarArchive, ABrokenArchiveIsAnErrorNotACrash)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("broken.tar.gz"));
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first two bytes are the gzip signature, but the next should be the compression method,
    // 8, and is a space.
    f.write("\x1f\x8b not really gzip");
    f.close();
    const TarArchive::Extracted result = TarArchive::extract(archive, dir.path());
    EXPECT_FALSE(result.error.isEmpty());
}
