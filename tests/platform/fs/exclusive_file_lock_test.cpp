#include "platform/fs/exclusive_file_lock.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orvane::platform::ExclusiveFileLock;

TEST(ExclusiveFileLock, ASecondHolderFailsAtOnceUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("box.lock"));
    ExclusiveFileLock first;
    QString error;
    ASSERT_TRUE(first.tryLock(path, &error)) << error.toStdString();
    // Owner, group and others (not the "user" copy): 0600.
    EXPECT_EQ(int(QFileInfo(path).permissions()) & 0x7077, int(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        << "a lock file in the store folder is the user's alone";

    ExclusiveFileLock second;
    bool heldElsewhere = false;
    EXPECT_FALSE(second.tryLock(path, &error, &heldElsewhere));
    EXPECT_TRUE(heldElsewhere);
    EXPECT_TRUE(error.contains(QStringLiteral("locked by another process"))) << error.toStdString();

    // Another process sees the lock too.
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    ASSERT_FALSE(flock.isEmpty());
    EXPECT_EQ(QProcess::execute(flock, {QStringLiteral("-n"), path, QStringLiteral("true")}), 1);

    first.unlock(true);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(second.tryLock(path, &error, &heldElsewhere)) << error.toStdString();
    EXPECT_FALSE(heldElsewhere);
}

TEST(ExclusiveFileLock, AnUnopenableFileIsAnErrorNotAnotherHolder)
{
    QTemporaryDir dir;
    ExclusiveFileLock lock;
    QString error;
    // Starts as true to prove that tryLock clears it.
    bool heldElsewhere = true;
    EXPECT_FALSE(lock.tryLock(dir.filePath(QStringLiteral("missing/folder/x.lock")), &error, &heldElsewhere));
    EXPECT_FALSE(heldElsewhere);
    EXPECT_FALSE(error.isEmpty());
}
