/*
 * Tabulates where resolveStoreFolder puts the store: in "Orvane" under the working directory, or
 * under the documents folder when that directory is on upper-case drive C.
 */
#include "core/storage/store_folder.h"

#include <gtest/gtest.h>

using orvane::core::resolveStoreFolder;

TEST(StoreFolder, FollowsTheWorkingDirectoryUnlessItIsOnDriveC)
{
    struct Case {
        const char* working;
        const char* expected;
    };
    // The added separator follows the path's own style, and "/" gains no second slash.
    const Case cases[] = {
        {"D:\\tools\\ssh", "D:\\tools\\ssh\\Orvane"},
        {"C:\\Program Files\\Orvane", "/home/u/Documents/Orvane"},
        {"c:\\lower\\case", "c:\\lower\\case\\Orvane"}, // only upper-case C counts
        {"/opt/orvane", "/opt/orvane/Orvane"},
        {"/", "/Orvane"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveStoreFolder(QString::fromUtf8(c.working), QStringLiteral("/home/u/Documents")),
                  QString::fromUtf8(c.expected))
            << c.working;
    }
}
