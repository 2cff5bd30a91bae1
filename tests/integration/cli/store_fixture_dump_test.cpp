// A store folder written by an earlier build (tests/data/store-v1: every
// record type, optional fields present and absent, secrets, records of older
// layouts) still dumps byte for byte as it did then, and that dump imported
// into a fresh store dumps the same again.
#include "integration/cli/isolated_cli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

const QString fixture = QStringLiteral(ORVANE_SOURCE_DIR "/tests/data/store-v1");

struct CliRun {
    int status = -1;
    QByteArray out;
    QString err;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Fields added to records after the fixture was written: every record of
// the fixture must read them as their defaults, which are then taken out so
// that the rest compares byte for byte.
QByteArray withoutLaterFields(const QByteArray& dump)
{
    const QByteArray hostDefaults = R"(,"useAgent":true,"forwardAgent":false)";
    QList<QByteArray> lines = dump.split('\n');
    for (QByteArray& line : lines) {
        if (!line.startsWith(R"({"box":"hosts")"))
            continue;
        EXPECT_EQ(line.count(hostDefaults), 1) << line.toStdString();
        line.replace(hostDefaults, "");
    }
    return lines.join('\n');
}

class StoreFixtureDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_cli = qEnvironmentVariable("ORVANE_CLI");
        ASSERT_FALSE(m_cli.isEmpty()) << "ORVANE_CLI must name the orvane-cli binary";
        ASSERT_TRUE(m_dir.isValid());
        // The store is copied so that nothing can touch the fixture; the key
        // goes where the cli looks for its key file, readable by us alone.
        QDir().mkpath(store());
        for (const QString& name : QDir(fixture + QStringLiteral("/store")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixture + QStringLiteral("/store/") + name, store() + QLatin1Char('/') + name));
        const QString keyFolder = m_dir.filePath(QStringLiteral("config/Orvane"));
        QDir().mkpath(keyFolder);
        QFile(keyFolder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString key = keyFolder + QStringLiteral("/store-secret.key");
        ASSERT_TRUE(QFile::copy(fixture + QStringLiteral("/store-secret.key"), key));
        ASSERT_TRUE(QFile(key).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    QString store() const { return m_dir.filePath(QStringLiteral("store")); }

    CliRun cli(const QStringList& args)
    {
        // Local date-times print in the zone the fixture's dump was made in.
        QProcessEnvironment zone;
        zone.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
        const orvane::test::IsolatedCliOutput run = orvane::test::runIsolatedCli(m_cli, m_dir, args, zone);
        return CliRun{run.status, run.out, QString::fromUtf8(run.err)};
    }

    CliRun dump(const QString& folder, bool reveal)
    {
        QStringList args{QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), folder};
        if (reveal)
            args.append(QStringLiteral("--reveal-secrets"));
        return cli(args);
    }

    static QString dumpFile(bool reveal)
    {
        return fixture + (reveal ? QStringLiteral("/dump-revealed.jsonl") : QStringLiteral("/dump.jsonl"));
    }

    QString m_cli;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(StoreFixtureDumpTest, TheStoreDumpsByteForByteAsWhenItWasWritten)
{
    for (const bool reveal : {false, true}) {
        const CliRun run = dump(store(), reveal);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_EQ(withoutLaterFields(run.out), readFile(dumpFile(reveal))) << (reveal ? "revealed" : "masked");
    }
}

TEST_F(StoreFixtureDumpTest, ItsDumpImportedIntoAFreshStoreDumpsTheSame)
{
    // One JSON array per box, records in dump order.
    std::map<std::string, ordered_json> arrays;
    const QList<QByteArray> lines = readFile(dumpFile(true)).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const ordered_json entry = ordered_json::parse(line.toStdString());
        arrays[entry["box"].get<std::string>()].push_back(entry["value"]);
    }
    ASSERT_EQ(arrays.size(), 12u);

    const QString fresh = m_dir.filePath(QStringLiteral("fresh"));
    for (const auto& [box, array] : arrays) {
        const QString file = m_dir.filePath(QString::fromStdString(box) + QStringLiteral(".json"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(array.dump()));
        out.close();
        const CliRun run = cli({QStringLiteral("store"), QStringLiteral("import"), QStringLiteral("--dir"), fresh,
                                QStringLiteral("--box"), QString::fromStdString(box), file});
        ASSERT_EQ(run.status, 0) << box << ": " << run.err.toStdString();
    }

    // JSON reads a missing or null `friend` as false and `promotionCode` as
    // "-", where the store keeps them absent: the one account stored without
    // them comes back with those values.
    struct Difference {
        QByteArray line;
        QByteArray before;
        QByteArray after;
    };
    const Difference differences[] = {
        {R"("key":"u-43")", R"("friend":null)", R"("friend":false)"},
        {R"("key":"u-43")", R"("promotionCode":null)", R"("promotionCode":"-")"},
    };
    for (const bool reveal : {false, true}) {
        QList<QByteArray> expected = readFile(dumpFile(reveal)).split('\n');
        for (const Difference& d : differences) {
            const auto line = std::find_if(expected.begin(), expected.end(),
                                           [&](const QByteArray& l) { return l.contains(d.line); });
            ASSERT_NE(line, expected.end());
            ASSERT_TRUE(line->contains(d.before)) << line->toStdString();
            line->replace(d.before, d.after);
        }
        const CliRun run = dump(fresh, reveal);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(withoutLaterFields(run.out), expected.join('\n')) << (reveal ? "revealed" : "masked");
    }
}
