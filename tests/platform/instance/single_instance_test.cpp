/*
 * Checks that one instance at a time can claim a store folder, and that a later claim either
 * brings the holder forward or reports the store as in use. The lock at lockPath decides who is
 * first, and whether its holder answers decides between the other two outcomes. A claim lasts as
 * long as its object.
 */
#include "platform/fs/exclusive_file_lock.h"
#include "platform/instance/single_instance.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orvane::platform::ExclusiveFileLock;
using orvane::platform::SingleInstance;

TEST(SingleInstance, ALaterStartAsksTheHolderToComeForward)
{
    QTemporaryDir store;
    SingleInstance first(store.path());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    QString error;
    ASSERT_EQ(first.claim(&error), SingleInstance::Outcome::Primary) << error.toStdString();

    {
        SingleInstance second(store.path() + QStringLiteral("/")); // the same folder, spelled differently
        EXPECT_EQ(second.claim(&error), SingleInstance::Outcome::ActivatedOther);
    }
    // The wait runs the event loop, which lets the request reach the first instance in this same
    // thread.
    EXPECT_TRUE(raised.wait(5000));

    // Another store folder is another resource.
    QTemporaryDir other;
    SingleInstance elsewhere(other.path());
    EXPECT_EQ(elsewhere.claim(&error), SingleInstance::Outcome::Primary);
}

TEST(SingleInstance, AHolderThatDoesNotAnswerMeansTheStoreIsInUse)
{
    QTemporaryDir store;
    SingleInstance probe(store.path());
    ExclusiveFileLock silentHolder; // holds the lock but listens for nothing
    QString error;
    ASSERT_TRUE(silentHolder.tryLock(probe.lockPath(), &error)) << error.toStdString();
    EXPECT_EQ(probe.claim(&error), SingleInstance::Outcome::InUse);
    silentHolder.unlock(false);
    // A refused claim leaves the object usable, so the same probe succeeds once the lock is free.
    EXPECT_EQ(probe.claim(&error), SingleInstance::Outcome::Primary);
}

TEST(SingleInstance, TheKeyIsFreeAgainOnceTheHolderEnds)
{
    QTemporaryDir store;
    QString error;
    {
        SingleInstance first(store.path());
        ASSERT_EQ(first.claim(&error), SingleInstance::Outcome::Primary);
    }
    SingleInstance next(store.path());
    EXPECT_EQ(next.claim(&error), SingleInstance::Outcome::Primary);
}
