// Appends that fail half-way (here: the file-size limit, as a full disk
// would) must leave the file and the box exactly as they were.
#include "store_fixture.h"

#include "support/file_size_limit.h"

#include <QFileInfo>

using namespace orvane;
using core::StoreKey;
using core::StoreValue;

namespace {

using BoxFailureTest = test::StoreFixture;

} // namespace

TEST_F(BoxFailureTest, AFailedAppendRestoresTheFileTheIndexAndTheCounts)
{
    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box->put("kept", QStringLiteral("old value")));
    ASSERT_TRUE(box->put("kept", QStringLiteral("older value replaced")));
    const QByteArray before = read(dataPath(QStringLiteral("hosts")));
    const qint64 end = box->fileEnd();
    const int superseded = box->supersededFrames();

    struct Case {
        const char* what;
        core::StoreEntries entries;
    };
    const QString big(4000, QLatin1Char('x'));
    const Case cases[] = {
        {"a new key", {{StoreKey("new"), StoreValue(big)}}},
        {"an overwrite", {{StoreKey("kept"), StoreValue(big)}}},
        {"several entries, the write cut inside the second", {{StoreKey("a"), StoreValue(1)}, {StoreKey("b"), StoreValue(big)}}},
    };
    for (const Case& c : cases) {
        core::StoreStatus status = core::StoreStatus::success();
        {
            test::FileSizeLimit limit(rlim_t(end + 40)); // room for part of the write only
            ASSERT_TRUE(limit.ok());
            status = box->putAll(c.entries);
        }
        EXPECT_FALSE(status) << c.what;
        EXPECT_FALSE(status.error().isEmpty()) << c.what;
        EXPECT_EQ(read(dataPath(QStringLiteral("hosts"))), before) << c.what << ": the partial write was cut back";
        EXPECT_EQ(box->fileEnd(), end) << c.what;
        EXPECT_EQ(box->supersededFrames(), superseded) << c.what;
        EXPECT_EQ(box->keys(), QList<StoreKey>{StoreKey("kept")}) << c.what;
        EXPECT_EQ(box->getAs<QString>("kept"), QStringLiteral("older value replaced")) << c.what;
    }

    // The box goes on working, and the next opening finds no damage.
    ASSERT_TRUE(box->put("after", 1));
    box.reset();
    auto again = openOk(QStringLiteral("hosts"));
    EXPECT_EQ(again->keys(), (QList<StoreKey>{StoreKey("after"), StoreKey("kept")}));
    EXPECT_TRUE(again->openingNotes().isEmpty());
}
