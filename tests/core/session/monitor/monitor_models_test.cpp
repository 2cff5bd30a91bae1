// The monitor's figures: how probe output is read (including hostile,
// empty and truncated output), how histories and rates grow, and the texts
// figures are shown with.
#include "core/session/monitor/cpu_group.h"
#include "core/session/monitor/file_system_data.h"
#include "core/session/monitor/memory_model.h"
#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/network_stat_model.h"
#include "core/session/monitor/top_processes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::core;

namespace {

// Fields whose key ends in "_b64" carry text in this form, so quotes, backslashes or line feeds in
// a name cannot disturb the JSON around it.
QByteArray b64(const QByteArray& text)
{
    return text.toBase64();
}

// Builds a process list holding one otherwise valid entry. `members` is pasted in straight after
// "mem", so it must be empty or begin with a comma, as in `,"threads":1.5`.
QByteArray process(const QByteArray& members)
{
    return R"({"top_processes":[{"pid":42,"name_b64":")" + b64("bash") + R"(","cpu":1.5,"mem":0.3)" + members + "}]}";
}

} // namespace

// Units are cut off, not rounded, and a part that is zero is left out of the text.
TEST(MonitorFormats, UptimeTexts)
{
    // Each pair of rows sits on a boundary: 3599 is still under an hour and 3600 is the first full
    // one. 200000 is 2 days (172800) plus 27200 seconds, which is 7 hours with 2000 seconds
    // dropped.
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "不满一个小时"},    {3599, "不满一个小时"}, {3600, "1 小时"},
        {86400, "1 天"},        {90000, "1 天 1 小时"}, {200000, "2 天 7 小时"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonitorFormats::runTime(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

// Three formatters with different inputs and precision: the first takes bytes, the other two take
// kilobytes, and the last keeps one decimal instead of two. Passing bytes to a kilobyte formatter
// would be wrong by a factor of 1024.
TEST(MonitorFormats, SizesOfEveryKind)
{
    // The cast drops the fraction before the call, so 1536 arrives, and 1536 / 1024 gives 1.50.
    // Plain bytes are shown without decimals.
    EXPECT_EQ(MonitorFormats::formatSize(qint64(1536.7)), QStringLiteral("1.50 KB"));
    EXPECT_EQ(MonitorFormats::formatSize(0), QStringLiteral("0 B"));
    EXPECT_EQ(MonitorFormats::formatSize(1023), QStringLiteral("1023 B"));
    EXPECT_EQ(MonitorFormats::formatSize(1048576), QStringLiteral("1.00 MB"));
    EXPECT_EQ(MonitorFormats::formatSize(1073741824), QStringLiteral("1.00 GB"));

    // A missing value reads as zero in the smallest unit. 1500000 KB is divided by 1048576 to give
    // 1.43 GB, while 1023 stays just below the step to MB.
    EXPECT_EQ(MemoryModel::formatSize(std::nullopt), QStringLiteral("0 KB"));
    EXPECT_EQ(MemoryModel::formatSize(1023), QStringLiteral("1023 KB"));
    EXPECT_EQ(MemoryModel::formatSize(1500000), QStringLiteral("1.43 GB"));
    EXPECT_EQ(MemoryModel::formatSize(2048), QStringLiteral("2.00 MB"));

    // 264212084 / 1048576 is about 251.97, which one decimal rounds up to 252.0; the trailing zero
    // is kept.
    EXPECT_EQ(FileSystemData::formatKBRounded(512), QStringLiteral("512 KB"));
    EXPECT_EQ(FileSystemData::formatKBRounded(1536), QStringLiteral("1.5 MB"));
    EXPECT_EQ(FileSystemData::formatKBRounded(264212084), QStringLiteral("252.0 GB"));
}

TEST(MonitorFormats, CpuFiguresKeepOneDecimalAtLeast)
{
    EXPECT_EQ(MonitorFormats::percentNumber(3.5), QStringLiteral("3.5"));
    EXPECT_EQ(MonitorFormats::percentNumber(12), QStringLiteral("12.0"));
    EXPECT_EQ(MonitorFormats::percentNumber(0), QStringLiteral("0.0"));
    EXPECT_EQ(MonitorFormats::percentNumber(100), QStringLiteral("100.0"));
}

TEST(MonitorFormats, StateMeanings)
{
    // The letter is matched in either case and may be followed by text, as in "X (dead)". A letter
    // with no meaning assigned, here "I", gets the unknown text instead of an empty one.
    EXPECT_EQ(MonitorFormats::stateMeaning(QStringLiteral("S")), QStringLiteral("睡眠中"));
    EXPECT_EQ(MonitorFormats::stateMeaning(QStringLiteral("r")), QStringLiteral("运行中"));
    EXPECT_EQ(MonitorFormats::stateMeaning(QStringLiteral("X (dead)")), QStringLiteral("已终止"));
    EXPECT_EQ(MonitorFormats::stateMeaning(QStringLiteral("I")), QStringLiteral("未知状态"));
}

TEST(MemoryModel, PercentNeverDividesByZero)
{
    MemoryModel model;
    EXPECT_EQ(model.percent(), 0);
    model.total = 0;
    model.used = 10;
    EXPECT_EQ(model.percent(), 0);
    model.total = 2000000;
    model.used = 1500000;
    EXPECT_EQ(model.percent(), 75);
    // A host whose figures disagree: the share stays within 0–100.
    model.total = 24664;
    EXPECT_EQ(model.percent(), 100);
    model.total = 1;
    model.used = std::numeric_limits<qint64>::max();
    EXPECT_EQ(model.percent(), 100);
}

TEST(FileSystemData, TheUsedShareIsDfsUsedOverUsedAndAvailable)
{
    struct Case {
        const char* name;
        qint64 size, used, available;
        double ratio;
    };
    const Case cases[] = {
        {"empty", 0, 0, 0, 0},
        {"nothing reserved", 1000, 900, 100, 0.9},
        // 5 % reserved for root: 250 used of 1000 is 26 % to df, not size - available = 30 %.
        {"reserved blocks", 1000, 250, 700, 250.0 / 950.0},
        // A thin-provisioned disk: little used, little available.
        {"thin", 1000000, 10, 90, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSystemInfo info;
        info.size = c.size;
        info.used = c.used;
        info.available = c.available;
        EXPECT_DOUBLE_EQ(info.ratio(), c.ratio);
    }
}

// Series are found by position in other tests here, so the order matters. It is text order, not
// numeric order: cpu10 and cpu11 come before cpu2, and a position is therefore not a core number.
TEST(CpuHistory, KeysAreOrderedAvgFirstThenAsText)
{
    CpuGroup group;
    group.avg = {QStringLiteral("avg"), 1, 1, 98, 2};
    // Twelve cores are enough to bring in two-digit names, where text order and numeric order part
    // ways.
    for (int i = 0; i < 12; ++i)
        group.cores.append({QStringLiteral("cpu%1").arg(i), 1, 1, 98, double(i)});
    const CpuHistory history = appendCpuHistory({}, group, 100);
    QStringList keys;
    for (const CpuSeries& series : history)
        keys << series.key;
    EXPECT_EQ(keys.join(QLatin1Char(',')),
              QStringLiteral("avg,cpu0,cpu1,cpu10,cpu11,cpu2,cpu3,cpu4,cpu5,cpu6,cpu7,cpu8,cpu9"));
}

TEST(CpuHistory, TheSixtyFirstSampleDropsTheOldestAndAVanishedCoreKeepsItsSeries)
{
    // The samples carry timestamps 1000 to 1060 and usages 0 to 60. The limit is 60 points, so
    // after the last one the sample at 1000 is gone and 1001 is the oldest.
    CpuGroup group;
    group.avg = {QStringLiteral("avg"), 0, 0, 0, 0};
    group.cores = {{QStringLiteral("cpu0"), 0, 0, 0, 0}, {QStringLiteral("cpu1"), 0, 0, 0, 0}};
    CpuHistory history;
    for (int i = 0; i < 61; ++i) {
        group.avg.usage = i;
        // The history is returned rather than changed in place, so each round must feed the
        // previous result back in or the series would never grow.
        history = appendCpuHistory(history, group, 1000 + i);
    }
    // One series for the average and one for each of the two cores; the positions used below rest
    // on this.
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].points.size(), cpuHistoryLength);
    EXPECT_EQ(history[0].points.first().timestamp, 1001);
    EXPECT_EQ(history[0].points.last().usage, 60);

    // With cpu1 gone from the group, its series stays at position 2 and gets no point for time
    // 2000, so its last timestamp remains 1060.
    group.cores.removeLast();
    history = appendCpuHistory(history, group, 2000);
    EXPECT_EQ(history[2].key, QStringLiteral("cpu1"));
    EXPECT_EQ(history[2].points.last().timestamp, 1060);
}

TEST(NetworkStatModel, RatesFollowTheTimeThatPassedAndNeverGoNegative)
{
    // Makes a raw reading as a probe would deliver it: counters only, with an empty history. Rates
    // come in when withRates compares it with an earlier model.
    auto reading = [](qint64 rx, qint64 tx, const char* name = "eth0") {
        NetworkStatModel model;
        model.networkStat.append({QString::fromLatin1(name), rx, tx, {}});
        return model;
    };
    NetworkStatModel first = reading(1000, 500);
    // Received bytes went from 1000 to 4072, so 3072 over 2 seconds is 1536 per second. The sent
    // counter did not move, which is a rate of 0 and not a missing one.
    NetworkStatModel second = reading(1000 + 2 * 1536, 500).withRates(first, 2);
    ASSERT_EQ(second.networkStat[0].history.size(), 1);
    EXPECT_DOUBLE_EQ(second.networkStat[0].history[0].rxRate, 1536);
    EXPECT_DOUBLE_EQ(second.networkStat[0].history[0].txRate, 0);

    // Eight seconds between readings (a tab not shown) divide by eight.
    NetworkStatModel slow = reading(1000 + 2 * 1536 + 8 * 100, 500).withRates(second, 8);
    // The counter went from 4072 to 4872, and 800 bytes over 8 seconds is 100. A fixed two-second
    // interval would have shown 400.
    EXPECT_DOUBLE_EQ(slow.networkStat[0].history.last().rxRate, 100);

    // A counter that went down (the interface restarted) gives 0.
    NetworkStatModel restarted = reading(10, 5).withRates(slow, 2);
    // Both counters fell, 4872 to 10 and 500 to 5. The sample is still added, as zeros, in place
    // of negative rates.
    EXPECT_EQ(restarted.networkStat[0].history.last(), (NetworkRate{0, 0}));

    // An interface seen for the first time has no rate yet.
    NetworkStatModel added = reading(1ll << 40, 1ll << 40, "wg0").withRates(restarted, 2);
    // The counters start at 2 to the power of 40, so treating the missing earlier reading as zero
    // would show an enormous peak. The ll suffix makes the shift 64 bits wide; a 32-bit int could
    // not hold it.
    EXPECT_TRUE(added.networkStat[0].history.isEmpty());

    NetworkStatModel model = reading(0, 0);
    // The model before the loop is the baseline, so 15 rounds produce 15 rates of 100 each, and
    // the history must stop at its limit.
    for (int i = 1; i <= 15; ++i)
        model = reading(i * 100, 0).withRates(model, 1);
    EXPECT_EQ(model.networkStat[0].history.size(), NetworkStat::historyLength);
}

TEST(NetworkStatModel, TheShownInterfaceFallsBackToTheFirst)
{
    NetworkStatModel model;
    // With no interfaces there is nothing to fall back to, so callers have to check the result
    // before using it.
    EXPECT_FALSE(model.shown(QString()));
    model.networkStat = {{QStringLiteral("eth0"), 1, 1, {}}, {QStringLiteral("eth1"), 2, 2, {}}};
    EXPECT_EQ(model.shown(QStringLiteral("eth1"))->interface, QStringLiteral("eth1"));
    // A remembered interface that has since vanished and an empty choice are handled alike: both
    // show the first entry.
    EXPECT_EQ(model.shown(QStringLiteral("gone"))->interface, QStringLiteral("eth0"));
    EXPECT_EQ(model.shown(QString())->interface, QStringLiteral("eth0"));
}

// Output the probes could receive from a broken or hostile host: each is
// either refused as a whole or read exactly as it says.
TEST(ProbeCorpus, ProcessOutputIsRefusedWholeOrReadExactly)
{
    // The rows cover broken JSON, wrong types and missing members. One bad entry costs the whole
    // list, so no partly read table is ever returned.
    const struct {
        const char* what;
        QByteArray output;
    } refused[] = {
        {"empty", ""},
        {"blank", "\n\n"},
        {"truncated", process("").left(40)},
        {"a quote in a plain name", R"({"top_processes":[{"pid":1,"name":"a"b","cpu":1.0,"mem":1.0}]})"},
        {"a line feed in a plain name", "{\"top_processes\":[{\"pid\":1,\"name\":\"a\nb\",\"cpu\":1.0,\"mem\":1.0}]}"},
        {"a trailing comma (fewer processes than asked for)", R"({"top_processes":[{"pid":1,"name":"a","cpu":1.0,"mem":1.0},]})"},
        {"a pid that is text", R"({"top_processes":[{"pid":"1","name":"a","cpu":1.0,"mem":1.0}]})"},
        {"a negative pid", R"({"top_processes":[{"pid":-1,"name":"a","cpu":1.0,"mem":1.0}]})"},
        {"no cpu", R"({"top_processes":[{"pid":1,"name":"a","mem":1.0}]})"},
        {"a name that is not Base64", R"({"top_processes":[{"pid":1,"name_b64":"%%%","cpu":1.0,"mem":1.0}]})"},
        {"an element that is not an object", R"({"top_processes":[1]})"},
        {"a real where a count belongs", process(R"(,"threads":1.5)")},
        {"no list", R"({"processes":[]})"},
        {"not an object", "[1,2]"},
    };
    for (const auto& c : refused) {
        QString error;
        // The message is declared inside the loop, so text left by an earlier row cannot make a
        // later refusal look explained.
        EXPECT_FALSE(TopProcesses::fromJson(c.output, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }

    // Names that would break JSON arrive encoded and come out as they were.
    const QByteArray hostile = "a\"b\\c\",\"cpu\":99\n}";
    QString error;
    const auto read = TopProcesses::fromJson(R"({"top_processes":[{"pid":7,"name_b64":")" + b64(hostile) +
                                                 R"(","cpu":2.5,"mem":0.1,"mem_usage":null,"cmd_b64":")" +
                                                 b64("sleep 9\n") + R"(","user_b64":")" + b64("o'neil") +
                                                 R"(","start_time":123}]})",
                                             &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->topProcesses.size(), 1);
    const TopProcess& p = read->topProcesses[0];
    EXPECT_EQ(p.name, QString::fromUtf8(hostile));
    EXPECT_EQ(p.cpu, 2.5);
    // An explicit null, as here, and a member that is absent, like exe below, both read as no
    // value rather than as zero or empty text.
    EXPECT_FALSE(p.memUsage);
    EXPECT_EQ(p.user, QStringLiteral("o'neil"));
    // The command stays encoded in cmdB64 until it is asked for, while name and user are already
    // decoded. Its trailing line feed survives.
    EXPECT_EQ(p.decodedCmd(), QStringLiteral("sleep 9\n"));
    EXPECT_EQ(p.startTime, 123);
    EXPECT_FALSE(p.exe);

    // A command line that is not UTF-8 says so instead of showing garbage.
    TopProcess bad;
    // These bytes are valid Base64, so the first step succeeds and the UTF-8 step fails. The next
    // case fails at the Base64 step already, and both give the same text.
    bad.cmdB64 = QString::fromLatin1(QByteArray("\xff\xfe ok").toBase64());
    EXPECT_EQ(bad.decodedCmd(), QStringLiteral("[解析失败]"));
    bad.cmdB64 = QStringLiteral("not base64!");
    EXPECT_EQ(bad.decodedCmd(), QStringLiteral("[解析失败]"));

    // An empty list is a valid answer, unlike a missing one, which the table above refuses.
    const auto none = TopProcesses::fromJson(R"({"top_processes":[]})", &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->topProcesses.isEmpty());
}

TEST(ProbeCorpus, CpuOutput)
{
    QString error;
    // The two raw strings join into one document, with a core and a numeric member whose name also
    // begins with "cpu".
    const QByteArray good = R"({"timestamp":1700000000,"avg":{"user": 2.0, "system": 1.0, "idle": 96.5, "usage": 3.5},)"
                            R"("cpu0":{"user": 2.0, "system": 1.0, "idle": 96.5, "usage": 3.5},"cpufreq":7})";
    const auto group = CpuGroup::fromJson(good, &error);
    ASSERT_TRUE(group) << error.toStdString();
    EXPECT_EQ(group->avg.usage, 3.5);
    EXPECT_EQ(group->avg.user, 2.0);
    ASSERT_EQ(group->cores.size(), 1); // "cpufreq" is not an object: not a core

    // The timestamp and the average are both required, and numbers given as text are refused. In
    // the last row a core that is an object but lacks members fails the whole reading, whereas a
    // member that is no object is merely skipped.
    const QByteArray refused[] = {
        "",
        good.left(good.size() - 1),
        R"({"avg":{"user": 2.0, "system": 1.0, "idle": 96.5, "usage": 3.5}})",
        R"({"timestamp":"now","avg":{"user": 2.0, "system": 1.0, "idle": 96.5, "usage": 3.5}})",
        R"({"timestamp":1,"cpu0":{"user": 2.0, "system": 1.0, "idle": 96.5, "usage": 3.5}})",
        R"({"timestamp":1,"avg":{"user": "2", "system": 1.0, "idle": 96.5, "usage": 3.5}})",
        R"({"timestamp":1,"avg":{"user": 2.0, "system": 1.0, "idle": 96.5, "usage": 3.5},"cpu0":{"user": 1}})",
    };
    for (const QByteArray& output : refused)
        EXPECT_FALSE(CpuGroup::fromJson(output, &error)) << output.toStdString();
}

TEST(ProbeCorpus, MemoryDiskAndNetworkOutput)
{
    QString error;
    const auto memory = MemoryModel::fromJson(
        R"({"memory":{"total":2000000,"free":100,"used":1500000,"buffcache":10,"swapTotal":0,"swapUsed":0,"swapFree":0}})",
        &error);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->percent(), 75);
    EXPECT_EQ(memory->buffCache, 10);
    EXPECT_FALSE(MemoryModel::fromJson(R"({"mem":{}})", &error));
    EXPECT_EQ(error, QStringLiteral("Missing 'memory' key in JSON"));
    EXPECT_FALSE(MemoryModel::fromJson(R"({"memory":{"total":"lots"}})", &error));
    EXPECT_FALSE(MemoryModel::fromJson(R"({"memory":{"total":2000)", &error));

    const auto disk = FileSystemData::fromJson(R"({"fsSize":[{"fs_b64":")" + b64("/dev/vda") + R"(","type_b64":")" +
                                                   b64("ext4") + R"(","size":"1000","used":"850","available":"100","percent":"90%",)"
                                                   R"("mount_b64":")" + b64("/mnt/a \"b\"") + R"("},{"fs":"none",)"
                                                   R"("type":"proc","size":"","available":"","percent":"","mount":"/"}]})",
                                               &error);
    ASSERT_TRUE(disk) << error.toStdString();
    ASSERT_EQ(disk->fsSize.size(), 2);
    EXPECT_EQ(disk->fsSize[0].mount, QStringLiteral("/mnt/a \"b\""));
    EXPECT_EQ(disk->fsSize[0].used, 850);
    EXPECT_DOUBLE_EQ(disk->fsSize[0].ratio(), 850.0 / 950.0);
    EXPECT_EQ(disk->getRoot()->fs, QStringLiteral("none"));
    EXPECT_EQ(disk->getRoot()->size, 0);
    EXPECT_TRUE(FileSystemData::fromJson("{}", &error)->fsSize.isEmpty());
    EXPECT_FALSE(FileSystemData::fromJson(R"({"fsSize":[{"size":"-"}]})", &error));
    EXPECT_FALSE(FileSystemData::fromJson(R"({"fsSize":[3]})", &error));
    EXPECT_FALSE(FileSystemData::fromJson(R"({"fsSize":[{"fs":"a","size":"1"}],)", &error));

    const auto network = NetworkStatModel::fromJson(
        R"({"networkStat":[{"interface_b64":")" + b64("a\"b") + R"(","rxBytes":18446744073709551615,"txBytes":1}],"uptime":12.5})",
        &error);
    EXPECT_FALSE(network) << "a counter beyond qint64 is not a figure";
    const auto net = NetworkStatModel::fromJson(
        R"({"networkStat":[{"interface_b64":")" + b64("a\"b") + R"(","rxBytes":5,"txBytes":1}],"uptime":12.5})", &error);
    ASSERT_TRUE(net) << error.toStdString();
    EXPECT_EQ(net->networkStat[0].interface, QStringLiteral("a\"b"));
    EXPECT_EQ(net->hostTime, 12.5);
    // An entry of /sys/class/net without counters (bonding_masters) in the
    // unescaped form: not JSON, so nothing is taken from it.
    EXPECT_FALSE(NetworkStatModel::fromJson("{\"networkStat\":[\n{\"interface\":\"bonding_masters\",\"rxBytes\":,\"txBytes\":}\n]}",
                                            &error));
    EXPECT_FALSE(NetworkStatModel::fromJson(R"({"networkStat":[{"interface":"x","rxBytes":1.5}]})", &error));
}
