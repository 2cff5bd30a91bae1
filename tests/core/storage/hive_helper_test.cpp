/*
 * Drives the process-wide HiveHelper against a temporary folder. SetUp points the singleton at the
 * fixture's store and key file, and TearDown resets it, because its state would otherwise outlive
 * the test and leak into the next one. Several tests repeat that reset followed by initHive in the
 * middle to imitate a program restart, which separates what is on disk from what is held in
 * memory.
 */
#include "store_fixture.h"

#include "core/common/util/error_log.h"
#include "core/storage/hive_helper.h"
#include "core/storage/store_folder.h"
#include "platform/paths/standard_dirs.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

using namespace orvane;
using core::HiveHelper;

namespace {

class HiveHelperTest : public test::StoreFixture {
protected:
    // The base SetUp comes first since it checks the temporary directory and redirects the
    // documents folder. The adapters are registered again without an argument because initHive is
    // not handed the fixture's m_adapters.
    void SetUp() override
    {
        StoreFixture::SetUp();
        core::registerRecordAdapters();
        HiveHelper::instance().initHive(folder(), test::keyFileProtector(m_dir.filePath(QStringLiteral("keys/key"))));
    }
    // The singleton is reset while the temporary directory still exists; m_dir is removed later,
    // when the fixture object is destroyed. The working directory override is cleared even for
    // tests that never set it.
    void TearDown() override
    {
        HiveHelper::instance().resetForTesting();
        platform::StandardDirs::overrideWorkingDir(QString());
        StoreFixture::TearDown();
    }
};

} // namespace

TEST_F(HiveHelperTest, OpeningsOfOneNameShareOneBoxWhateverTheCase)
{
    auto first = HiveHelper::instance().openBox(QStringLiteral("activeStatus"));
    ASSERT_TRUE(first);
    // This compares pointers, so both spellings must yield the same Box object and not two boxes
    // over one file. The file name is the lower-case form although the first opening used mixed
    // case.
    EXPECT_EQ(HiveHelper::instance().openBox(QStringLiteral("activestatus")), first);
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("activestatus"))));

    // Concurrent openings of a new name wait for one another and share the box.
    std::vector<std::shared_ptr<core::Box>> boxes(4);
    std::vector<std::thread> threads;
    // Each thread assigns its own preallocated element, so the vector itself needs no lock. The
    // index is captured by value because the loop variable keeps changing.
    for (size_t i = 0; i < boxes.size(); ++i)
        threads.emplace_back([&boxes, i]() { boxes[i] = HiveHelper::instance().openBox(QStringLiteral("notes")); });
    for (std::thread& t : threads)
        t.join();
    // Without this check four failed openings would compare equal as null pointers and pass.
    ASSERT_TRUE(boxes[0]);
    for (const auto& box : boxes)
        EXPECT_EQ(box, boxes[0]);
}

TEST_F(HiveHelperTest, RemembersThatTheWhatsNewCarouselWasSeen)
{
    EXPECT_FALSE(HiveHelper::instance().get());
    ASSERT_TRUE(HiveHelper::instance().put());
    EXPECT_EQ(HiveHelper::instance().get(), QStringLiteral("2.0.9"));

    // After the reset, the same folder and key file are set up again, so the version can only come
    // from the box file.
    HiveHelper::instance().resetForTesting();
    HiveHelper::instance().initHive(folder(), test::keyFileProtector(m_dir.filePath(QStringLiteral("keys/key"))));
    EXPECT_EQ(HiveHelper::instance().get(), QStringLiteral("2.0.9"));
    auto settings = HiveHelper::instance().openBox(QStringLiteral("settings"));
    // Comparing the full key list also shows that put() left no other entry in the settings box.
    EXPECT_EQ(settings->keys(), QList<core::StoreKey>{core::StoreKey("newFeatureShownVersion")});
}

TEST_F(HiveHelperTest, OpeningBeforeTheStoreIsSetUpFailsClearly)
{
    // Undoes the initHive call from SetUp. Both openBox and put must then report failure through
    // their results, and the message has to name the call that is needed first.
    HiveHelper::instance().resetForTesting();
    QString error;
    EXPECT_FALSE(HiveHelper::instance().openBox(QStringLiteral("hosts"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("initHive"))) << error.toStdString();
    EXPECT_FALSE(HiveHelper::instance().put());
}

TEST_F(HiveHelperTest, InitHiveUsesTheStoreFolderRule)
{
    HiveHelper::instance().resetForTesting();
    platform::StandardDirs::overrideWorkingDir(m_dir.filePath(QStringLiteral("work")));
    // Without arguments initHive derives the folder from the overridden working directory. It
    // settles the path but creates nothing on disk until a box is opened.
    HiveHelper::instance().initHive();
    EXPECT_EQ(HiveHelper::instance().folder(), m_dir.filePath(QStringLiteral("work/Orvane")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("work/Orvane")))) << "created with the first box";
    ASSERT_TRUE(HiveHelper::instance().openBox(QStringLiteral("hosts")));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("work/Orvane/hosts.box"))));
}

TEST_F(HiveHelperTest, TheStoreIsTheUsersAloneAndWiderAccessIsTightenedAtStart)
{
    QTemporaryDir documents;
    platform::StandardDirs::overrideDocumentsDir(documents.path()); // where the error log goes
    // The mask leaves out Qt's "User" bits, which describe the access of the current user. They
    // would repeat the owner's rights and spoil the exact comparisons below.
    const auto mode = [](const QString& path) { return QFileInfo(path).permissions() & QFileDevice::Permissions(0x7077); }; // owner, group, others
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A new box: folder 0700, file 0600.
    ASSERT_TRUE(HiveHelper::instance().openBox(QStringLiteral("hosts")));
    EXPECT_EQ(mode(folder()), owner | QFileDevice::ExeOwner);
    EXPECT_EQ(mode(dataPath(QStringLiteral("hosts"))), owner);

    // Left readable by others (an older version, a copy): tightened at the next start, and said so.
    HiveHelper::instance().resetForTesting();
    // The folder becomes 0705 and the file 0644. This happens after the reset, so the following
    // initHive meets them as a new start would.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(dataPath(QStringLiteral("hosts")), owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    HiveHelper::instance().initHive(folder(), test::keyFileProtector(m_dir.filePath(QStringLiteral("keys/key"))));
    // Both are checked before any box is opened again, so initHive alone must have tightened the
    // existing file too.
    EXPECT_EQ(mode(folder()), owner | QFileDevice::ExeOwner);
    EXPECT_EQ(mode(dataPath(QStringLiteral("hosts"))), owner);
    QFile log(core::errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Store access tightened"))) << text.toStdString();
    EXPECT_TRUE(text.contains(dataPath(QStringLiteral("hosts")))) << text.toStdString();
    EXPECT_EQ(mode(core::errorLogPath()), owner);
    // Cleared before the local temporary directory goes out of scope, so no later log write is
    // aimed at a removed folder.
    platform::StandardDirs::overrideDocumentsDir(QString());
}
