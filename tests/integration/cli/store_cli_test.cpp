// orvane-cli store, run as the separate program it is, against real box
// files: imports, dumps, and the failures a script must be able to tell.
#include "core/model/record_adapters.h"
#include "core/model/record_catalogue.h"
#include "core/model/record_samples.h"
#include "core/storage/box.h"
#include "core/storage/frame_codec.h"
#include "core/storage/secret_codec.h"
#include "integration/cli/isolated_cli.h"
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>

#include <gtest/gtest.h>

using namespace orvane;
using nlohmann::ordered_json;

namespace {

// Result of one run of the program, with both streams decoded as UTF-8 for text comparison. The -1
// default cannot pass for exit 0 or 1, the two codes these tests expect.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

class StoreCliTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so no test goes on without a
    // program to start or a folder to work in. The adapters are registered because openHere
    // decodes records in this process too. gtest calls SetUp before each test, so that
    // registration has to bear being repeated.
    void SetUp() override
    {
        m_cli = qEnvironmentVariable("ORVANE_CLI");
        ASSERT_FALSE(m_cli.isEmpty()) << "ORVANE_CLI must name the orvane-cli binary";
        ASSERT_TRUE(m_dir.isValid());
        core::registerRecordAdapters();
    }

    // Only the path is built here. The folder comes into being with the first import or the first
    // box that is opened.
    QString store() const { return m_dir.filePath(QStringLiteral("store")); }
    /// Where the cli keeps its key: its own configuration folder.
    QString keyFile() const { return m_dir.filePath(QStringLiteral("config/Orvane/store-secret.key")); }

    CliRun cli(const QStringList& args)
    {
        const test::IsolatedCliOutput run = test::runIsolatedCli(m_cli, m_dir, args);
        return CliRun{run.status, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
    }

    // Returns the path so that a call can stand directly in an argument list. The file is closed
    // when the function returns, so the content is on disk before the program starts. EXPECT is
    // used since the ASSERT macros need a function returning void.
    QString writeJson(const QString& name, const QByteArray& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    /// Opens a box of the cli's store in this process, with the cli's key.
    std::shared_ptr<core::Box> openHere(const QString& name, QString* error = nullptr)
    {
        // The codec gets the key file as its sole key source, so values written here and by the
        // program can be read by either side. The box stays held while the returned pointer lives,
        // and callers must drop it before they run the program on that box.
        core::BoxOptions options;
        options.folder = store();
        options.name = name;
        options.secrets = std::make_shared<core::SecretCodec>(std::make_shared<platform::AesGcmProtector>(
            std::vector<std::shared_ptr<platform::KeySource>>{std::make_shared<platform::KeyFileSource>(keyFile())}));
        return core::Box::open(options, error);
    }

    // Output ends with a newline, hence the skipped empty parts. A line that is not JSON makes
    // parse throw, which gtest reports as a failure of the test.
    static std::vector<ordered_json> lines(const QString& out)
    {
        std::vector<ordered_json> result;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result.push_back(ordered_json::parse(line.toStdString()));
        return result;
    }

    QString m_cli;
    // gtest builds a new fixture object for each test, so each one starts with an empty folder,
    // which is deleted with the object.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(StoreCliTest, ImportedRecordsOfEveryBoxDumpAsTheirJson)
{
    // Group the samples by box and import each box's array.
    std::map<QString, ordered_json> arrays;
    // A null ordered_json turns into an array at the first push_back. Passing true writes the
    // secrets in clear, as the import needs the real values; the masked form used further down
    // passes false.
    for (const test::BoxedSample& sample : test::boxedSamples())
        arrays[sample.box].push_back(core::RecordCatalogue::toJson(sample.value, true));
    for (const auto& [box, array] : arrays) {
        const CliRun run = cli({QStringLiteral("store"), QStringLiteral("import"), QStringLiteral("--dir"), store(),
                             QStringLiteral("--box"), box, writeJson(box + QStringLiteral(".json"),
                                                                      QByteArray::fromStdString(array.dump()))});
        ASSERT_EQ(run.status, 0) << box.toStdString() << ": " << run.err.toStdString();
    }

    // The records are in the boxes, secrets readable with the cli's key and absent from the files.
    for (const test::BoxedSample& sample : test::boxedSamples()) {
        QString error;
        // The box is released at the end of each pass, so the next sample can open the same box
        // again.
        auto box = openHere(sample.box, &error);
        ASSERT_TRUE(box) << error.toStdString();
        EXPECT_EQ(box->get(sample.key), sample.value) << sample.box.toStdString();
    }
    // Looks at the raw bytes of the files, since reading through a box would decrypt the secrets
    // and show nothing about how they are stored.
    for (const QString& file : QDir(store()).entryList(QDir::Files)) {
        QFile f(QDir(store()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const QString& secret : test::sampleSecrets())
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.toStdString();
    }

    // Dump everything: one line per entry, boxes by name, keys in box order, secrets masked.
    const CliRun all = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store()});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    std::vector<ordered_json> expected;
    // The dump names a box by its lower-case name, so the samples are grouped under that name and
    // the map yields the boxes in the order the dump prints them.
    std::map<QString, std::vector<const test::BoxedSample*>> byFile;
    // The list is kept in a variable because byFile stores pointers to its elements; looping over
    // a temporary would leave them dangling.
    const QList<test::BoxedSample> samples = test::boxedSamples();
    for (const test::BoxedSample& s : samples)
        byFile[s.box.toLower()].push_back(&s);
    for (auto& [file, list] : byFile) {
        // Samples come in their own order, while the dump follows the keys of a box, so each group
        // is sorted by key first.
        std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->key < b->key; });
        for (const test::BoxedSample* s : list)
            expected.push_back({{"box", file.toStdString()}, {"key", s->key.toStdString()},
                                {"value", core::RecordCatalogue::toJson(s->value, false)}});
    }
    // Equality of ordered_json also depends on the order of object keys, so this checks that box,
    // key and value, and the fields inside each value, appear in the expected order.
    EXPECT_EQ(lines(all.out), expected);
    for (const QString& secret : test::sampleSecrets())
        EXPECT_FALSE(all.out.contains(secret));

    // The upper-case name must find the same box, so this covers name lookup regardless of case
    // along with the unmasked output.
    const CliRun revealed = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store(),
                              QStringLiteral("--box"), QStringLiteral("HOSTS"), QStringLiteral("--reveal-secrets")});
    ASSERT_EQ(revealed.status, 0) << revealed.err.toStdString();
    const std::vector<ordered_json> hostLines = lines(revealed.out);
    ASSERT_EQ(hostLines.size(), 1u);
    EXPECT_EQ(hostLines[0]["value"], test::sampleHost().toJson());
}

TEST_F(StoreCliTest, PlainValuesOfTheSettingsBoxDumpAsTheyAre)
{
    {
        // The inner scope closes the box before the program runs; a box still held here would make
        // the dump fail as being in use.
        auto settings = openHere(QStringLiteral("settings"));
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->put("newFeatureShownVersion", QStringLiteral("2.0.9")));
        ASSERT_TRUE(settings->put(core::StoreKey::integer(3), core::StoreValue(QList<bool>{true, false})));
    }
    const CliRun run = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store(),
                         QStringLiteral("--box"), QStringLiteral("settings")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The integer key 3 was stored second but prints first: the order follows the keys, integers
    // ahead of text, and not the order of writing. The integer also stays a JSON number instead of
    // becoming a string.
    EXPECT_EQ(run.out, QStringLiteral("{\"box\":\"settings\",\"key\":3,\"value\":[true,false]}\n"
                                      "{\"box\":\"settings\",\"key\":\"newFeatureShownVersion\",\"value\":\"2.0.9\"}\n"));
}

TEST_F(StoreCliTest, FailuresExitWithOneClearLineAndChangeNothing)
{
    // A good import comes first so that groups.box has content that a failing command could alter.
    ASSERT_EQ(cli({QStringLiteral("store"), QStringLiteral("import"), QStringLiteral("--dir"), store(),
                   QStringLiteral("--box"), QStringLiteral("groups"),
                   writeJson(QStringLiteral("groups.json"),
                             QByteArray::fromStdString(ordered_json::array({test::sampleGroup().toJson()}).dump()))})
                  .status,
              0);
    const QString groups = QDir(store()).filePath(QStringLiteral("groups.box"));
    // An unreadable or absent file gives an empty array, so a command that removed the box would
    // also differ from the bytes taken before.
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytesOf(groups);

    // A valid group with just its name removed, so the missing key is the one reason for refusal.
    ordered_json missingName = test::sampleGroup().toJson();
    missingName.erase("name");
    struct Case {
        const char* what;
        QStringList args;
        const char* message;
    };
    const QString dir = store();
    // The JSON files are written while this list is built, before the first command runs. The
    // position in the bad JSON counts from 1: the text [{"id": "g2",] has its comma at byte 13 and
    // the unexpected bracket at 14. Record numbers count from 0, so the faulty second group is
    // record 1, and the valid record 0 before it must not reach the box either. The settings case
    // uses an empty array, so the refusal is about the box and not about its input.
    const QList<Case> cases = {
        {"bad JSON, with its position",
         {QStringLiteral("import"), QStringLiteral("--dir"), dir, QStringLiteral("--box"), QStringLiteral("groups"),
          writeJson(QStringLiteral("bad.json"), "[{\"id\": \"g2\",]")},
         "bad JSON at byte 14"},
        {"a record without a required key",
         {QStringLiteral("import"), QStringLiteral("--dir"), dir, QStringLiteral("--box"), QStringLiteral("groups"),
          writeJson(QStringLiteral("missing.json"),
                    QByteArray::fromStdString(ordered_json::array({test::sampleGroup().toJson(), missingName}).dump()))},
         "record 1: GroupModel: key \"name\" is required"},
        {"not an array",
         {QStringLiteral("import"), QStringLiteral("--dir"), dir, QStringLiteral("--box"), QStringLiteral("groups"),
          writeJson(QStringLiteral("object.json"), "{}")},
         "expected a JSON array of GroupModel objects"},
        {"a box without records",
         {QStringLiteral("import"), QStringLiteral("--dir"), dir, QStringLiteral("--box"), QStringLiteral("settings"),
          writeJson(QStringLiteral("empty.json"), "[]")},
         "holds no records"},
        {"a box that is not there",
         {QStringLiteral("dump"), QStringLiteral("--dir"), dir, QStringLiteral("--box"), QStringLiteral("hosts")},
         "there is no box hosts"},
        {"a name that leaves the folder",
         {QStringLiteral("dump"), QStringLiteral("--dir"), dir, QStringLiteral("--box"), QStringLiteral("../x")},
         "not a valid box name"},
        {"no folder", {QStringLiteral("dump")}, "--dir DIR is required"},
        {"unknown subcommand", {QStringLiteral("list")}, "expected dump, import or salvage"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(QStringList{QStringLiteral("store")} + c.args);
        EXPECT_EQ(run.status, 1) << c.what;
        // Exactly one newline means one complete line of error text, which a script can read as a
        // single message.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << c.what << ": " << run.err.toStdString();
        EXPECT_EQ(bytesOf(groups), before) << c.what;
    }
}

TEST_F(StoreCliTest, ABoxHeldByARunningOrvaneIsReportedAsInUse)
{
    // The pointer must outlive the loop, because the box is held only as long as it exists.
    auto held = openHere(QStringLiteral("hosts"));
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->save(test::sampleHost()));
    for (const QStringList& args :
         {QStringList{QStringLiteral("dump"), QStringLiteral("--dir"), store()},
          QStringList{QStringLiteral("import"), QStringLiteral("--dir"), store(), QStringLiteral("--box"),
                      QStringLiteral("hosts"), writeJson(QStringLiteral("h.json"), "[]")}}) {
        // Both commands must refuse. The import has an empty array, so even with nothing to write
        // it has to report the held box.
        const CliRun run = cli(QStringList{QStringLiteral("store")} + args);
        EXPECT_EQ(run.status, 1) << args.first().toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Box hosts is in use by another process"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(StoreCliTest, DamagedBoxesAreReportedAndLeftAsTheyAre)
{
    {
        auto notes = openHere(QStringLiteral("notes"));
        ASSERT_TRUE(notes);
        ASSERT_TRUE(notes->save(test::sampleNote()));
    }
    const QString notes = QDir(store()).filePath(QStringLiteral("notes.box"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The length field says 64 but only four bytes follow it. The explicit size 8 is needed
    // because the text contains zero bytes, and a plain C string would end after the first byte.
    file.write("\x40\x00\x00\x00torn", 8); // a half-written frame
    file.close();
    QFile read(notes);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray torn = read.readAll();
    read.close();

    const CliRun dumped = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store()});
    EXPECT_EQ(dumped.status, 1);
    // Exit 1 and useful output go together: the note saved before the torn frame is still printed.
    EXPECT_EQ(lines(dumped.out).size(), 1u) << "what can be read is still printed";
    EXPECT_TRUE(dumped.err.contains(QStringLiteral("box notes is damaged"))) << dumped.err.toStdString();
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), torn) << "a dump never changes a file";
    read.close();

    // An intact frame whose value cannot be decoded is left out alone; the
    // record after it is printed, and the dump says it is incomplete.
    // length 12 | text key "k" | tag 12 (reserved) | checksum
    QByteArray bad = QByteArray::fromHex("0c000000") + QByteArray::fromHex("01016b0c");
    bad.append(QByteArray(4, '\0'));
    // The checksum covers the first 8 bytes, length and content, and fills the last 4, which makes
    // up the 12 bytes announced. It has to be right, or the frame would count as damaged and the
    // undecodable value would not be reached.
    qToLittleEndian(core::FrameCodec::checksum(QByteArrayView(bad).first(8)), bad.data() + 8);
    {
        auto groups = openHere(QStringLiteral("groups"));
        ASSERT_TRUE(groups);
        ASSERT_TRUE(groups->put(QStringLiteral("later"), QStringLiteral("kept")));
    }
    QFile groups(QDir(store()).filePath(QStringLiteral("groups.box")));
    ASSERT_TRUE(groups.open(QIODevice::ReadOnly));
    const QByteArray good = groups.readAll();
    groups.close();
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    // Frames start at byte 0 with no header before them, so the bad frame can simply be put in
    // front of the good ones.
    groups.write(bad + good);
    groups.close();
    // The dump is limited to groups because the torn notes box is still in the store and would
    // cause exit 1 by itself.
    const CliRun broken = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store(),
                            QStringLiteral("--box"), QStringLiteral("groups")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("value of key \"k\" cannot be decoded"))) << broken.err.toStdString();
    EXPECT_TRUE(broken.err.contains(QStringLiteral("1 records cannot be read"))) << broken.err.toStdString();
    EXPECT_EQ(lines(broken.out).size(), 1u) << broken.out.toStdString();
}

// What a damaged frame cut off comes back with salvage: the intact records
// after it, in their order, once; the record in the damaged frame is gone.
TEST_F(StoreCliTest, SalvageBringsBackTheIntactRecordsAfterADamagedFrame)
{
    qint64 damagedAt = 0;
    {
        auto settings = openHere(QStringLiteral("settings"));
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->put(QStringLiteral("a"), QStringLiteral("one")));
        // The end of the file after the first record is where the frame of "b" will begin.
        damagedAt = settings->fileEnd();
        ASSERT_TRUE(settings->put(QStringLiteral("b"), QStringLiteral("two")));
        ASSERT_TRUE(settings->put(QStringLiteral("c"), QStringLiteral("three")));
        // A second value for "a" lands behind the damage, so salvage must let it replace the "one"
        // stored ahead of it.
        ASSERT_TRUE(settings->put(QStringLiteral("a"), QStringLiteral("four")));
    }
    QFile file(QDir(store()).filePath(QStringLiteral("settings.box")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // In a frame with a one-letter text key, 4 length bytes, the key kind and the key length come
    // first, so offset 6 is the letter itself. Flipping one bit turns b (0x62) into r (0x72): the
    // length stays right and the checksum no longer matches. peek leaves the position alone, so
    // the write hits the same byte.
    file.seek(damagedAt + 6);
    const char flipped = char(file.peek(1).at(0) ^ 0x10);
    file.write(&flipped, 1);
    file.close();

    const CliRun dumped = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store()});
    EXPECT_EQ(dumped.status, 1);
    // The two are "c" and the later "a", the frames behind the damaged one.
    EXPECT_TRUE(dumped.err.contains(QStringLiteral("holding 2 intact records"))) << dumped.err.toStdString();

    const CliRun salvaged = cli({QStringLiteral("store"), QStringLiteral("salvage"), QStringLiteral("--dir"), store()});
    ASSERT_EQ(salvaged.status, 0) << salvaged.err.toStdString();
    EXPECT_TRUE(salvaged.out.contains(QStringLiteral("box settings: 2 records"))) << salvaged.out.toStdString();
    const CliRun after = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store()});
    ASSERT_EQ(after.status, 0) << after.err.toStdString();
    std::map<std::string, std::string> values;
    for (const ordered_json& line : lines(after.out))
        values[line["key"].get<std::string>()] = line["value"].get<std::string>();
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"a", "four"}, {"c", "three"}}));

    // Running salvage on a store that is already whole is a success and not an error, so it can be
    // repeated.
    const CliRun again = cli({QStringLiteral("store"), QStringLiteral("salvage"), QStringLiteral("--dir"), store()});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("nothing to salvage"))) << again.out.toStdString();
}

// A store on a read-only mount (a backup, a copy) dumps without its lock files.
TEST_F(StoreCliTest, AStoreOnAReadOnlyMountStillDumps)
{
    {
        auto settings = openHere(QStringLiteral("settings"));
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->put(QStringLiteral("a"), QStringLiteral("one")));
    }
    // The bind mount lays the store over itself read-only. The dump starts only if the mount
    // worked, and exec makes its exit status the one the test sees.
    const QString script = QStringLiteral("mount --bind -o ro \"$1\" \"$1\" && exec \"$2\" store dump --dir \"$1\"");
    // unshare -m gives the shell its own mount namespace, so the mount is gone when the process
    // ends. This needs the right to create such a namespace; without it the status check below
    // fails. The second sh fills $0, which makes the store $1 and the program $2.
    const test::IsolatedCliOutput run = test::runIsolatedCli(
        QStringLiteral("unshare"), m_dir, {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                           QStringLiteral("sh"), store(), m_cli});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(lines(QString::fromUtf8(run.out)).size(), 1u) << run.out.toStdString();
}
