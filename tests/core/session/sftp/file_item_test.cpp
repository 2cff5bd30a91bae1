// The browser's entries: types by extension, order, size text, remote paths,
// local names.
#include "core/session/sftp/file_item.h"
#include "core/session/sftp/local_names.h"
#include "core/session/sftp/remote_path.h"
#include "platform/sftp/sftp_protocol.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::core;

namespace {

// Only the permissions are flagged as present, so the entry has no size and no time. The type sits
// in the high bits of the mode: 040000 marks a directory and 0100000 a regular file.
FileItem item(const char* name, bool folder)
{
    platform::SftpEntry entry;
    entry.name = name;
    entry.attributes.flags = platform::sftp::AttrPermissions;
    entry.attributes.permissions = folder ? 040755 : 0100644;
    return FileItem::fromEntry(entry);
}

} // namespace

// Names compare by character code within a group, so "Zeta.txt" comes before "alpha.txt": capital
// Z is 0x5A and small a is 0x61. "." and ".." begin with a dot too but stay ahead of the hidden
// folders.
TEST(FileItem, EntriesSortSpecialThenHiddenFoldersFoldersFilesHiddenFiles)
{
    QList<FileItem> items = {item(".bashrc", false), item("Zeta.txt", false), item(".config", true), item("..", true),
                             item("alpha.txt", false), item("bin", true), item(".profile", false), item(".", true),
                             item(".b", true), item(".a", true)};
    FileItem::sort(items);
    QStringList names;
    for (const FileItem& i : items)
        names << i.name;
    EXPECT_EQ(names, QStringList({".", "..", ".a", ".b", ".config", "bin", "Zeta.txt", "alpha.txt", ".bashrc", ".profile"}));
}

// Only the part after the last dot counts, so "a.tar.gz" is judged by "gz". A leading dot starts a
// hidden name and not an extension, and a trailing dot leaves the extension empty.
TEST(FileItem, TypesComeFromTheLowerCasedExtension)
{
    const QList<QPair<const char*, FileType>> cases = {
        {"archive.TAR", FileType::Zip}, {"Makefile", FileType::Unknown}, {".bashrc", FileType::Unknown},
        {"a.tar.gz", FileType::Zip},    {"main.CPP", FileType::Code},    {"notes.md", FileType::Text},
        {"x.webp", FileType::Image},    {"setup.exe", FileType::System}, {"trailing.", FileType::Unknown},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(FileItem::typeOfName(QString::fromLatin1(name)), type) << name;
    // Being a folder wins over the extension, which would otherwise give Zip.
    EXPECT_EQ(item("archive.tar", true).type, FileType::Folder);
}

// The unit is chosen before rounding. 1048575 is one byte short of a megabyte, so it stays in KB,
// and 1023.999 rounds to "1024.0 KB". Bytes have no decimals, larger units have one.
TEST(FileItem, SizesAndPermissionsReadAsTheBrowserShowsThem)
{
    const QList<QPair<qint64, const char*>> sizes = {{0, "0 B"},           {512, "512 B"},           {1023, "1023 B"},
                                                     {1024, "1.0 KB"},     {1536, "1.5 KB"},         {1048575, "1024.0 KB"},
                                                     {1048576, "1.0 MB"},  {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(FileItem::formatSize(bytes), QString::fromLatin1(text)) << bytes;
    EXPECT_EQ(FileItem::formatPermissions(0755), QStringLiteral("rwxr-xr-x"));
    EXPECT_EQ(FileItem::formatPermissions(0640), QStringLiteral("rw-r-----"));
    // No modification time: the start of 1970 in UTC.
    EXPECT_EQ(item("a", false).modified.toSecsSinceEpoch(), 0);
}

// An absolute second part replaces the first, and an empty first part adds no slash. The parent of
// the root is the root, so going up always ends there. A trailing slash does not count as a
// segment: the parent of "/home/user/" is "/home".
TEST(RemotePath, JoinAndParentFollowTheBrowsersRules)
{
    EXPECT_EQ(RemotePath::join("/home", "user"), "/home/user");
    EXPECT_EQ(RemotePath::join("/", "etc"), "/etc");
    EXPECT_EQ(RemotePath::join("/home/", "x"), "/home/x");
    EXPECT_EQ(RemotePath::join("/home", "/var/log"), "/var/log");
    EXPECT_EQ(RemotePath::join("", "x"), "x");
    EXPECT_EQ(RemotePath::join("C:\\dir", "a\\b"), "C:/dir/a/b");
    EXPECT_EQ(RemotePath::parent("/home"), "/");
    EXPECT_EQ(RemotePath::parent("/"), "/");
    EXPECT_EQ(RemotePath::parent("/home/user/"), "/home");
    EXPECT_EQ(RemotePath::lastSegment("/home/user/"), "user");
    // The byte E9 alone is not valid UTF-8. It must come back unchanged, or the name would no
    // longer match the file on the host.
    EXPECT_EQ(RemotePath::lastSegment("/a/caf\xe9"), "caf\xe9");
}

TEST(LocalNames, UnsafeCharactersBecomeOneUnderscorePerRun)
{
    EXPECT_EQ(LocalNames::sanitize(QStringLiteral("a::b?c")), QStringLiteral("a_b_c"));
    EXPECT_EQ(LocalNames::sanitize(QStringLiteral("x<>|*\"y")), QStringLiteral("x_y"));
    EXPECT_EQ(LocalNames::sanitize(QStringLiteral("line\nbreak")), QStringLiteral("line_break"));
    EXPECT_EQ(LocalNames::sanitize(QStringLiteral("..")), QStringLiteral("_"));
    // A direction override would make "report<RLO>txt.exe" read "reportexe.txt".
    EXPECT_EQ(LocalNames::sanitize(QStringLiteral("report\u202Etxt.exe")), QStringLiteral("report_txt.exe"));
    // The dots are kept inside a longer name. They separate the two slashes, so each slash is a
    // run of its own and gets its own underscore; only a name that is nothing but ".." is replaced
    // whole.
    EXPECT_EQ(LocalNames::sanitize(QStringLiteral("a/../b")), QStringLiteral("a_.._b"));
}

// The number goes before the first dot, so a double extension stays in one piece: "a (1).tar.gz".
// In ".bashrc" the first dot belongs to the name, so the number goes at the end.
TEST(LocalNames, AnExistingFileIsNeverTakenAgain)
{
    QTemporaryDir dir;
    const auto touch = [&dir](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(LocalNames::unique(dir.path(), QStringLiteral("a.tar.gz")), dir.filePath(QStringLiteral("a.tar.gz")));
    touch(QStringLiteral("a.tar.gz"));
    touch(QStringLiteral("a (1).tar.gz"));
    // The plain name and number 1 are both taken by now, so the search has to go on to 2.
    EXPECT_EQ(LocalNames::unique(dir.path(), QStringLiteral("a.tar.gz")), dir.filePath(QStringLiteral("a (2).tar.gz")));
    touch(QStringLiteral(".bashrc"));
    EXPECT_EQ(LocalNames::unique(dir.path(), QStringLiteral(".bashrc")), dir.filePath(QStringLiteral(".bashrc (1)")));
}
