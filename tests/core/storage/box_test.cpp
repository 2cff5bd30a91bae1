/*
 * Drives a box through its calls and through bytes written straight into its data file, then
 * compares what it reports with what the file holds. The file is a run of frames in which a later
 * frame for a key replaces an earlier one and a null value deletes the key. On opening, a damaged
 * tail is cut off into a .corrupt- file, while an intact frame that cannot be decoded is copied to
 * an .unreadable- file and skipped. Replaced frames stay until compaction rewrites the file by way
 * of a second one with a trailing c in its name. Tests of persistence drop their box before they
 * open it again.
 */
#include "store_fixture.h"

#include "core/model/record_samples.h"
#include "core/storage/store.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

using namespace orvane;
using core::StoreKey;
using core::StoreValue;

namespace {

using BoxTest = test::StoreFixture;

// Keeps the order in which the box returned the keys, which several tests compare. An integer key
// becomes its digits, so 2 and the text "2" look alike in the result.
QStringList texts(const QList<StoreKey>& keys)
{
    QStringList out;
    for (const StoreKey& k : keys)
        out.append(k.toString());
    return out;
}

// Returns bare file names, so callers pass them through path() before reading or removing them.
// The wildcard stands for the timestamp.
QStringList corruptFiles(const QString& folder, const QString& box)
{
    return QDir(folder).entryList({box + QStringLiteral(".corrupt-*")}, QDir::Files);
}

} // namespace

TEST_F(BoxTest, ValuesSurviveReopeningAndKeysComeInIndexOrder)
{
    {
        auto box = openOk(QStringLiteral("hosts"));
        ASSERT_TRUE(box);
        // Integer keys first by value, then text keys by UTF-16 code units:
        // U+1F600 (D83D DE00) sorts before U+FFFF, and "B" before "a".
        for (const StoreKey& key : {StoreKey(QStringLiteral("\uFFFF")), StoreKey(QStringLiteral("😀")),
                                    StoreKey("a"), StoreKey("B"), StoreKey::integer(10), StoreKey::integer(2)}) {
            ASSERT_TRUE(box->put(key, key.toString()));
        }
        ASSERT_TRUE(box->put(test::sampleHost().id, test::sampleHost()));
    }
    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box);
    // The integer 2 comes before 10, which a comparison as text would turn round. The sample
    // host's id is a text key, so it follows both integers.
    EXPECT_EQ(texts(box->keys()), (QStringList{QStringLiteral("2"), QStringLiteral("10"), test::sampleHost().id,
                                               QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("😀"),
                                               QStringLiteral("\uFFFF")}));
    EXPECT_EQ(box->getAs<core::HostModel>(test::sampleHost().id), test::sampleHost());
    EXPECT_EQ(box->getAs<QString>(StoreKey::integer(10)), QStringLiteral("10"));
    // Seven values are stored, six texts and one host, and the typed list picks out the host
    // alone.
    EXPECT_EQ(box->valuesAs<core::HostModel>().size(), 1);
    EXPECT_FALSE(box->get("missing"));
}

TEST_F(BoxTest, NamesAreCaseInsensitiveAndFilesUseTheLowerCasedName)
{
    // The test makes its own Store because the same one has to be asked twice. Both spellings must
    // give the same box object, not two boxes on one file.
    core::Store store(folder(), m_secrets, &m_adapters);
    auto upper = store.openBox(QStringLiteral("activeStatus"));
    auto lower = store.openBox(QStringLiteral("activestatus"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper->name(), QStringLiteral("activestatus"));
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("activestatus"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("activestatus.lock"))));
    upper.reset();
    lower.reset();
    store.closeAll();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("activestatus.lock")))) << "the lock file goes with the box";
}

TEST_F(BoxTest, NamesThatCouldLeaveTheStoreFolderAreRefused)
{
    for (const char* name : {"../hosts", "a/b", "a\\b", ".hidden", "", "x:y", "con\ntrol"}) {
        // A new string for each name, so a message left from the previous name cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(open(QString::fromUtf8(name), &error)) << name;
        EXPECT_TRUE(error.contains(QStringLiteral("not a valid box name"))) << error.toStdString();
    }
}

TEST_F(BoxTest, ADeletionFollowedByANewValueLeavesTheKeyPresent)
{
    // The frames are replayed in file order: value 1, its deletion, then value 2. The deletion
    // must apply to what came before it and not to the later value.
    write(dataPath(QStringLiteral("notes")), frame("k", StoreValue(1)) + frame("k", nullptr) + frame("k", StoreValue(2)));
    auto box = openOk(QStringLiteral("notes"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getAs<qint64>("k"), 2);
    EXPECT_EQ(box->supersededFrames(), 1) << "the deletion removed one value; the new value replaced nothing";
}

TEST_F(BoxTest, DeletingAnAbsentKeyWritesNothing)
{
    auto box = openOk(QStringLiteral("notes"));
    ASSERT_TRUE(box->put("k", 1));
    // The whole file is compared, since a needless deletion frame would leave the keys as they are
    // and show up in the bytes alone.
    const QByteArray before = read(dataPath(QStringLiteral("notes")));
    EXPECT_TRUE(box->deleteKey("missing"));
    EXPECT_TRUE(box->deleteAll({StoreKey("missing"), StoreKey("other")}));
    EXPECT_EQ(read(dataPath(QStringLiteral("notes"))), before);
    EXPECT_TRUE(box->deleteAll({StoreKey("k"), StoreKey("k")})); // the second is absent by then
    EXPECT_EQ(read(dataPath(QStringLiteral("notes"))), before + frame("k", nullptr));
}

TEST_F(BoxTest, PutAllAppendsOneFramePerEntryInOneWrite)
{
    auto box = openOk(QStringLiteral("groups"));
    const core::StoreEntries entries = {{StoreKey("a"), StoreValue(1)}, {StoreKey("b"), StoreValue(true)}};
    ASSERT_TRUE(box->putAll(entries));
    EXPECT_EQ(read(dataPath(QStringLiteral("groups"))), frame("a", StoreValue(1)) + frame("b", StoreValue(true)));
    // fileEnd() is where the next append goes, so it has to move past both frames.
    EXPECT_EQ(box->fileEnd(), read(dataPath(QStringLiteral("groups"))).size());
}

TEST_F(BoxTest, TruncatingInsideTheLastFrameKeepsEveryEarlierFrame)
{
    const QByteArray first = frame("first", StoreValue::record(test::sampleGroup()));
    const QByteArray second = frame("second", StoreValue(QStringLiteral("two")));
    const QByteArray last = frame("last", StoreValue::record(test::sampleNote()));
    const QByteArray whole = first + second + last;
    // Every cut from the first byte of the last frame to one byte short of its end.
    for (qsizetype cut = first.size() + second.size(); cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QString data = dataPath(QStringLiteral("notes"));
        // The first cut falls exactly between two frames, so the file is whole and no side file
        // may appear. Each later cut leaves a torn piece, from one byte up to the last frame less
        // one byte.
        write(data, whole.left(cut));
        {
            auto box = openOk(QStringLiteral("notes"));
            ASSERT_TRUE(box);
            EXPECT_EQ(texts(box->keys()), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
            EXPECT_EQ(box->fileEnd(), first.size() + second.size());
            ASSERT_TRUE(box->put("after", 3)); // appends land right after the kept frames
        }
        // The box is closed by now. Had the torn bytes stayed, the new frame would stand behind
        // them and the next opening could not reach it.
        EXPECT_EQ(read(data), first + second + frame("after", StoreValue(3)));
        const QStringList sides = corruptFiles(folder(), QStringLiteral("notes"));
        if (cut > first.size() + second.size()) {
            ASSERT_EQ(sides.size(), 1);
            EXPECT_EQ(read(path(sides.first())), whole.mid(first.size() + second.size(),
                                                           cut - first.size() - second.size()));
        } else {
            EXPECT_TRUE(sides.isEmpty());
        }
        // The side files are removed so that the next cut finds its own alone; the count of one
        // above depends on it.
        for (const QString& side : sides)
            QFile::remove(path(side));
    }
}

TEST_F(BoxTest, ADamagedTailIsCopiedAsideWithATimestampAndLogged)
{
    const QByteArray good = frame("a", StoreValue(1)) + frame("b", StoreValue(2));
    QByteArray damaged = frame("c", StoreValue(3));
    damaged[6] = 'X'; // checksum no longer matches
    const QByteArray tail = damaged + frame("d", StoreValue(4)); // even an intact frame after it goes aside
    write(dataPath(QStringLiteral("hosts")), good + tail);

    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box);
    EXPECT_EQ(texts(box->keys()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The data file is cut back to the end of the last good frame, and the side file has to hold
    // the removed bytes unchanged, the intact frame "d" included.
    EXPECT_EQ(QFileInfo(dataPath(QStringLiteral("hosts"))).size(), good.size());
    const QStringList sides = corruptFiles(folder(), QStringLiteral("hosts"));
    ASSERT_EQ(sides.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^hosts\.corrupt-\d{14}$)")).match(sides.first()).hasMatch())
        << sides.first().toStdString();
    EXPECT_EQ(read(path(sides.first())), tail);
    EXPECT_TRUE(errorLog().contains(sides.first())) << errorLog().toStdString();
    EXPECT_EQ(box->openingNotes().size(), 1);
}

TEST_F(BoxTest, ReadOnlyOpeningLeavesADamagedTailInPlace)
{
    // One good frame, then eight bytes that do not make up a frame.
    const QByteArray bytes = frame("a", StoreValue(1)) + QByteArray("\x30\x00\x00\x00junk", 8);
    write(dataPath(QStringLiteral("hosts")), bytes);
    QString error;
    auto box = open(QStringLiteral("hosts"), &error, true);
    ASSERT_TRUE(box) << error.toStdString();
    EXPECT_EQ(box->length(), 1);
    // A read-only box cannot cut the tail, so it reports the damage here and still serves the
    // frame before it. Writes are refused.
    EXPECT_FALSE(box->unreadDamage().isEmpty());
    EXPECT_FALSE(box->put("b", 2));
    // Closed before the file is compared, so a change made while closing would be seen too.
    box.reset();
    EXPECT_EQ(read(dataPath(QStringLiteral("hosts"))), bytes);
    EXPECT_TRUE(corruptFiles(folder(), QStringLiteral("hosts")).isEmpty());
}

TEST_F(BoxTest, AnIntactButUndecodableFrameIsSetAsideAloneAndTheRestOfTheBoxLoads)
{
    // "b" has a sound value, then a newer one this build cannot read.
    const QByteArray bad = rawFrame("b", QByteArray("\x0c", 1));
    const QByteArray head = frame("a", StoreValue(1)) + frame("b", StoreValue(2));
    // Two kinds of damage in one file: a frame with a good checksum but an unknown value, which is
    // skipped, and four torn bytes at the end, which are cut off. "c" lies between them and must
    // load.
    const QByteArray bytes = head + bad + frame("c", StoreValue(3)) + QByteArray("torn", 4);
    write(dataPath(QStringLiteral("hosts")), bytes);
    const QStringList sideFilter{QStringLiteral("hosts.unreadable-*")};
    {
        QString error;
        auto box = open(QStringLiteral("hosts"), &error);
        ASSERT_TRUE(box) << error.toStdString();
        EXPECT_EQ(texts(box->keys()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        EXPECT_EQ(box->getAs<qint64>(QStringLiteral("b")), 2) << "the earlier value of the key stays";
        EXPECT_EQ(box->getAs<qint64>(QStringLiteral("c")), 3);
        EXPECT_EQ(box->recordsSetAside(), 1);
        const QStringList sides = QDir(folder()).entryList(sideFilter, QDir::Files);
        ASSERT_EQ(sides.size(), 1);
        EXPECT_EQ(read(path(sides.first())), bad);
        const QString notes = box->openingNotes().join('\n');
        // The bad frame starts right after head, so the note must give that size as its offset.
        // The tag in the next check is the byte 0x0c, which is 12.
        EXPECT_TRUE(notes.contains(QStringLiteral("byte %1").arg(head.size()))) << notes.toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("unknown value tag 12"))) << notes.toStdString();
        EXPECT_TRUE(notes.contains(sides.first())) << notes.toStdString();
        EXPECT_EQ(corruptFiles(folder(), QStringLiteral("hosts")).size(), 1) << "the torn tail is still cut";
        EXPECT_TRUE(errorLog().contains(QStringLiteral("set aside"))) << errorLog().toStdString();
        ASSERT_TRUE(box->put(QStringLiteral("d"), 4)) << "the box takes writes";
    }
    {
        // The frame is still in the file: a second opening finds its copy.
        auto box = openOk(QStringLiteral("hosts"));
        // Still one file: the second opening meets the same frame again and must not make another
        // copy of it.
        EXPECT_EQ(QDir(folder()).entryList(sideFilter, QDir::Files).size(), 1);
        EXPECT_EQ(box->getAs<qint64>(QStringLiteral("d")), 4);
        ASSERT_TRUE(box->compact());
    }
    auto compacted = openOk(QStringLiteral("hosts"));
    EXPECT_EQ(compacted->recordsSetAside(), 0) << "compaction left the unreadable frame out of the file";
    // The four keys are a, b, c and d, with b at its earlier value.
    EXPECT_EQ(compacted->length(), 4);

    // Read-only, nothing is written beside the file, and the rest loads.
    write(dataPath(QStringLiteral("groups")), rawFrame("g", recordBytes(1, {{0, QStringLiteral("g")}}))
                                                  + frame("h", StoreValue(8)));
    auto readOnly = open(QStringLiteral("groups"), nullptr, true);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(texts(readOnly->keys()), QStringList{QStringLiteral("h")});
    EXPECT_TRUE(readOnly->openingNotes().join(' ').contains(QStringLiteral("GroupModel lacks field 1")))
        << readOnly->openingNotes().join(' ').toStdString();
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("groups.unreadable-*")}, QDir::Files).isEmpty());
}

// A cut tail's intact frames after the damaged one are counted, and salvage
// writes them back in order: a later deletion or value wins as it did.
TEST_F(BoxTest, SalvageWritesBackTheIntactFramesOfACutTailInOrder)
{
    QByteArray damaged = frame("x", StoreValue(1));
    damaged[6] = char(damaged[6] ^ 0x01); // one flipped bit
    // After the damaged "x" come k1 = 10, k2 = 20, the deletion of k1, four stray bytes, k3 = 30
    // and a k4 that cannot be decoded. The older k2 = 2 stands before the tail and is what the box
    // shows until the salvage.
    const QByteArray tail = damaged + frame("k1", StoreValue(10)) + frame("k2", StoreValue(20)) + frame("k1", nullptr)
        + QByteArray("junk", 4) + frame("k3", StoreValue(30)) + rawFrame("k4", QByteArray("\x0c", 1));
    write(dataPath(QStringLiteral("hosts")), frame("a", StoreValue(1)) + frame("k2", StoreValue(2)) + tail);
    auto box = openOk(QStringLiteral("hosts"));
    EXPECT_EQ(texts(box->keys()), (QStringList{QStringLiteral("a"), QStringLiteral("k2")}));
    // The five are k1, k2, the deletion of k1, k3 and k4. A frame counts as intact even when its
    // value cannot be decoded; "x" does not count, and the stray bytes do not stop the search.
    EXPECT_EQ(box->recordsSetAside(), 5) << box->openingNotes().join(' ').toStdString();
    EXPECT_TRUE(box->openingNotes().join(' ').contains(QStringLiteral("holding 5 intact records")))
        << box->openingNotes().join(' ').toStdString();
    const QStringList sides = corruptFiles(folder(), QStringLiteral("hosts"));
    ASSERT_EQ(sides.size(), 1);
    EXPECT_EQ(read(path(sides.first())), tail);

    QString error;
    const std::optional<core::Box::Salvage> salvaged = box->salvage(read(path(sides.first())), &error);
    ASSERT_TRUE(salvaged) << error.toStdString();
    // The four applied frames include the deletion, which is replayed after k1 = 10 and so leaves
    // k1 absent. The unreadable one is k4.
    EXPECT_EQ(salvaged->applied, 4);
    EXPECT_EQ(salvaged->unreadable.size(), 1);
    EXPECT_EQ(texts(box->keys()), (QStringList{QStringLiteral("a"), QStringLiteral("k2"), QStringLiteral("k3")}));
    EXPECT_EQ(box->getAs<qint64>(QStringLiteral("k2")), 20);
    EXPECT_EQ(box->getAs<qint64>(QStringLiteral("k3")), 30);
    box.reset();
    EXPECT_EQ(openOk(QStringLiteral("hosts"))->getAs<qint64>(QStringLiteral("k2")), 20) << "the salvage is in the file";
}

TEST_F(BoxTest, CompactionStartsWhenMoreThan60FramesAreSupersededAndAbove15Percent)
{
    struct Case {
        int liveKeys;
        int overwritesKeptUncompacted;
    };
    // Each case sits on one limit. With 100 live keys, 60 replaced frames are well above 15
    // percent but not more than 60. With 1000, 150 are exactly 15 percent of the live keys and 151
    // are above it. Measured against all frames, 151 of 1151 would be only about 13 percent.
    for (const Case& c : {Case{100, 60}, Case{1000, 150}}) {
        SCOPED_TRACE(c.liveKeys);
        const QString name = QStringLiteral("box%1").arg(c.liveKeys);
        auto box = openOk(name);
        core::StoreEntries entries;
        for (int i = 0; i < c.liveKeys; ++i)
            entries.emplace(QStringLiteral("k%1").arg(i), i);
        ASSERT_TRUE(box->putAll(entries));
        // Each pass overwrites a different key, so every put leaves one more replaced frame
        // behind. None of them may start the compaction yet.
        for (int i = 0; i < c.overwritesKeptUncompacted; ++i)
            ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(i), -i));
        EXPECT_EQ(box->supersededFrames(), c.overwritesKeptUncompacted);
        const qint64 before = QFileInfo(dataPath(name)).size();

        // This single overwrite passes the limit: the 61st in the first case, the 151st in the
        // second. The compaction runs within the put, so the checks below see its result at once.
        ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(c.overwritesKeptUncompacted), -1));
        EXPECT_EQ(box->supersededFrames(), 0);
        EXPECT_LT(QFileInfo(dataPath(name)).size(), before);
        EXPECT_EQ(QFileInfo(dataPath(name)).size(), box->fileEnd());
        EXPECT_FALSE(QFileInfo::exists(dataPath(name) + QLatin1Char('c')));

        // The compacted file holds exactly the live frames, and appends go on from its end.
        ASSERT_TRUE(box->put("after", true));
        box.reset();
        auto again = openOk(name);
        EXPECT_EQ(again->length(), c.liveKeys + 1);
        EXPECT_EQ(again->supersededFrames(), 0);
        // Checks one key of each kind: the one whose overwrite set off the compaction, and the
        // last key, which was not overwritten.
        EXPECT_EQ(again->getAs<qint64>(QStringLiteral("k%1").arg(c.overwritesKeptUncompacted)), -1);
        EXPECT_EQ(again->getAs<qint64>(QStringLiteral("k%1").arg(c.liveKeys - 1)), c.liveKeys - 1);
    }
}

TEST_F(BoxTest, AnInterruptedCompactionIsSettledOnOpening)
{
    const QByteArray oldData = frame("k", StoreValue(QStringLiteral("data file")));
    const QByteArray compacted = frame("k", StoreValue(QStringLiteral("compaction file")));
    struct Case {
        const char* what;
        bool dataExists;
        QString expected;
    };
    for (const Case& c : {Case{"both files: the data file wins", true, QStringLiteral("data file")},
                         Case{"only the compaction file: it becomes the data file", false,
                              QStringLiteral("compaction file")}}) {
        const QString data = dataPath(QStringLiteral("forwards"));
        // Removes what the previous case left, so that the second case really starts without a
        // data file.
        QFile::remove(data);
        if (c.dataExists)
            write(data, oldData);
        write(data + QLatin1Char('c'), compacted);
        auto box = openOk(QStringLiteral("forwards"));
        ASSERT_TRUE(box) << c.what;
        EXPECT_EQ(box->getAs<QString>("k"), c.expected) << c.what;
        EXPECT_FALSE(QFileInfo::exists(data + QLatin1Char('c'))) << c.what;
        // The chosen file has to be taken over byte for byte, not merged with the other one or
        // written anew.
        EXPECT_EQ(read(data), c.dataExists ? oldData : compacted) << c.what;
    }
}

TEST_F(BoxTest, CompactionOfAFileThatEndsEarlyFailsAndLeavesTheDataFile)
{
    auto box = openOk(QStringLiteral("commands"));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(box->put(QStringLiteral("k%1").arg(i), QString(5000, QLatin1Char('x'))));
    // Someone cuts the file behind the box's back.
    QFile file(dataPath(QStringLiteral("commands")));
    // The values are 5000 characters long, so a cut of 100 bytes falls inside the last frame. The
    // open box still has its old index and fileEnd(), so the loss comes to light when compaction
    // reads that frame.
    ASSERT_TRUE(file.resize(box->fileEnd() - 100));
    const QByteArray before = read(dataPath(QStringLiteral("commands")));
    const core::StoreStatus status = box->compact();
    EXPECT_FALSE(status);
    EXPECT_EQ(status.error(), QStringLiteral("Could not compact box: Unexpected EOF."));
    EXPECT_EQ(read(dataPath(QStringLiteral("commands"))), before);
    // The half-written compaction file has to go as well, since an opening that found it without a
    // data file would take it for the data.
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("commands")) + QLatin1Char('c')));
}

TEST_F(BoxTest, CompactionCopiesFramesLargerThanItsBuffers)
{
    auto box = openOk(QStringLiteral("notes"));
    const QString big(100000, QChar(0x4e2d)); // 300,000 UTF-8 bytes, several buffers' worth
    ASSERT_TRUE(box->put("big", big));
    ASSERT_TRUE(box->put("small", 1));
    // Replaces the frame before it, so that the compaction has something to leave out while it
    // copies the large one.
    ASSERT_TRUE(box->put("small", 2));
    ASSERT_TRUE(box->compact());
    box.reset();
    auto again = openOk(QStringLiteral("notes"));
    EXPECT_EQ(again->getAs<QString>("big"), big);
    EXPECT_EQ(again->getAs<qint64>("small"), 2);
    EXPECT_EQ(QFileInfo(dataPath(QStringLiteral("notes"))).size(), again->fileEnd());
}

TEST_F(BoxTest, ARecordOfAnUnregisteredTypeIsRefusedAndNothingIsWritten)
{
    // The type is local to this test, so no adapter can be registered for it.
    struct Unregistered {
        bool operator==(const Unregistered&) const = default;
    };
    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box->put("a", 1));
    const QByteArray before = read(dataPath(QStringLiteral("hosts")));
    // "b" could be stored by itself. It shares the call with the bad entry to show that the
    // entries are written together or not at all.
    const core::StoreStatus status = box->putAll({{StoreKey("b"), StoreValue(2)},
                                                  {StoreKey("c"), StoreValue::record(Unregistered{})}});
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.error().endsWith(QStringLiteral("Did you forget to register an adapter?")));
    EXPECT_FALSE(box->containsKey("b")) << "a failed call changes nothing, not even its valid entries";
    EXPECT_EQ(read(dataPath(QStringLiteral("hosts"))), before);
}

TEST_F(BoxTest, ABoxHeldByAnotherProcessCannotBeOpenedAndTheWaitIsNone)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    ASSERT_FALSE(flock.isEmpty()) << "flock(1) from util-linux is needed";
    write(dataPath(QStringLiteral("hosts")), frame("a", StoreValue(1)));
    const QByteArray before = read(dataPath(QStringLiteral("hosts")));

    // Another process holds the box's lock …
    QProcess holder;
    // flock(1) runs cat, which holds the lock until its input ends.
    holder.start(flock, {QStringLiteral("-x"), path(QStringLiteral("hosts.lock")), QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted());
    QProcess probe; // wait until it has the lock
    // With -n, flock fails at once when the lock is taken, so a non-zero exit code means that the
    // holder has it. While the lock is free the probe takes it and gives it back, and the loop
    // tries again after 20 ms, up to 100 times.
    for (int i = 0; i < 100; ++i) {
        probe.start(flock, {QStringLiteral("-n"), path(QStringLiteral("hosts.lock")), QStringLiteral("true")});
        probe.waitForFinished();
        if (probe.exitCode() != 0)
            break;
        QThread::msleep(20);
    }
    ASSERT_NE(probe.exitCode(), 0) << "the holder never took the lock";
    // … so opening fails at once, with a clear error, and touches nothing.
    QString error;
    EXPECT_FALSE(open(QStringLiteral("hosts"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("in use by another process"))) << error.toStdString();
    EXPECT_EQ(read(dataPath(QStringLiteral("hosts"))), before);
    // Ends the input of cat, which then exits and releases the lock. The opening below depends on
    // that, so the exit is waited for.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());

    // And the other way round: while we hold it, another process cannot lock it.
    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box);
    probe.start(flock, {QStringLiteral("-n"), path(QStringLiteral("hosts.lock")), QStringLiteral("true")});
    ASSERT_TRUE(probe.waitForFinished());
    // Here the non-zero exit code comes from the lock that the open box holds, which shows that
    // flock(1) and the store respect each other's locks.
    EXPECT_NE(probe.exitCode(), 0);
}
