// Store benchmark: opening a box of 10,000 hosts and appending 10,000
// updates (with the compactions they trigger), beside parsing the same
// hosts from one JSON file with nlohmann::json. Prints both and the ratio.
//
//   build/release/bench/store_bench [hosts]
#include "core/model/host_model.h"
#include "core/model/record_adapters.h"
#include "core/storage/adapter_registry.h"
#include "core/storage/box.h"
#include "core/storage/secret_codec.h"
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace orvane;
using Clock = std::chrono::steady_clock;

namespace {

// Builds the same host for the same number on every run. The id is the number padded to twelve
// digits, so 7 ends in 000000000007 and no two hosts of a run share a key.
core::HostModel makeHost(int i)
{
    core::HostModel h;
    h.id = QStringLiteral("3f1c2a4e-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    // Spreads the number over three octets: 10000 is 39 * 256 + 16 and gives 10.0.39.16.
    h.ipAddress = QStringLiteral("10.%1.%2.%3").arg((i >> 16) & 255).arg((i >> 8) & 255).arg(i & 255);
    h.port = 22;
    h.groupId = QStringLiteral("default");
    h.username = QStringLiteral("deploy");
    // The number makes each password a different text, so no two records protect the same one.
    h.password = QStringLiteral("correct horse battery %1").arg(i);
    h.name = QStringLiteral("server-%1").arg(i);
    h.remark = QStringLiteral("rack %1").arg(i % 40);
    h.lastConnection = core::DateTime::fromMillisecondsSinceEpoch(1714571110123LL + i);
    h.order = i;
    h.connectionType = core::HostModel::ConnectionType::password;
    h.encoding = QStringLiteral("utf-8");
    h.jumpHostIds = QStringList{QStringLiteral("3f1c2a4e-0000-4000-8000-000000000000")};
    return h;
}

// Gives the shortest of the runs in milliseconds, since other work on the machine can only add
// time. The body returns nothing; results to check leave it through captured variables.
double bestOf(int runs, const std::function<void()>& body)
{
    // Larger than any real timing, so the first run always replaces it.
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        body();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// Being noreturn, it lets callers go on without an else branch: openHosts uses the box right after
// its null check.
[[noreturn]] void die(const QString& message)
{
    std::fprintf(stderr, "store_bench: %s\n", message.toUtf8().constData());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number reads as 0 and is raised to 1, which also keeps the divisions by
    // count below defined.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        die(QStringLiteral("no temporary folder"));
    core::registerRecordAdapters();
    // The key file's path lies in the temporary folder beside the store, so the run uses none of
    // the user's own keys.
    auto protector = std::make_shared<platform::AesGcmProtector>(std::vector<std::shared_ptr<platform::KeySource>>{
        std::make_shared<platform::KeyFileSource>(dir.filePath(QStringLiteral("key")))});
    auto secrets = std::make_shared<const core::SecretCodec>(protector);
    const QString folder = dir.filePath(QStringLiteral("store"));
    // Each call opens the box again from the same folder, name and secrets, and the caller holds
    // the result. The filling, the timed openings and the updates all go through it.
    auto openHosts = [&]() {
        core::BoxOptions options;
        options.folder = folder;
        options.name = QStringLiteral("hosts");
        options.secrets = secrets;
        QString error;
        std::shared_ptr<core::Box> box = core::Box::open(options, &error);
        if (!box)
            die(error);
        return box;
    };

    // One set of hosts feeds both sides: entries fills the box and array becomes the JSON file.
    // The hosts are kept for the update loop, and array for the rewrite timing.
    std::vector<core::HostModel> hosts;
    hosts.reserve(size_t(count));
    core::StoreEntries entries;
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        hosts.push_back(makeHost(i));
        entries.emplace(hosts.back().id, core::StoreValue::record(hosts.back()));
        array.push_back(hosts.back().toJson());
    }
    {
        // The block gives up this handle before the timed openings start.
        const auto box = openHosts();
        if (const core::StoreStatus s = box->putAll(entries); !s)
            die(s.error());
    }
    const QString jsonPath = dir.filePath(QStringLiteral("hosts.json"));
    // Serialised once outside any timing; without an indent argument dump() writes compact text.
    const std::string jsonText = array.dump();
    {
        // Leaving the block destroys the QFile, which flushes and closes it before the timed reads
        // open the same path.
        QFile json(jsonPath);
        if (!json.open(QIODevice::WriteOnly) || json.write(jsonText.data(), qint64(jsonText.size())) != qint64(jsonText.size()))
            die(QStringLiteral("cannot write %1").arg(jsonPath));
    }
    // Taken before the updates append to the file, so it is the size after the single bulk write.
    const qint64 boxBytes = QFile(folder + QStringLiteral("/hosts.box")).size();

    // Opening: read the file, check every frame, decode every record
    // (unprotecting every password) into the in-memory index.
    int opened = 0;
    // The temporary handle is dropped inside the body, so each timing covers letting go of the box
    // too. The length is checked afterwards, because a partly loaded box would give a meaningless
    // time.
    const double openMs = bestOf(5, [&]() { opened = openHosts()->length(); });
    if (opened != count)
        die(QStringLiteral("opened %1 hosts, expected %2").arg(opened).arg(count));

    // The same data from one JSON file: read, parse, build the records.
    size_t parsed = 0;
    // The document and the records live inside the body, so freeing them is timed as well, as with
    // the box above.
    const double jsonMs = bestOf(5, [&]() {
        QFile json(jsonPath);
        if (!json.open(QIODevice::ReadOnly))
            die(QStringLiteral("cannot read %1").arg(jsonPath));
        const QByteArray text = json.readAll();
        const auto doc = nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size());
        std::vector<core::HostModel> read;
        read.reserve(doc.size());
        for (const auto& object : doc)
            read.push_back(core::HostModel::fromJson(object));
        parsed = read.size();
    });
    if (parsed != size_t(count))
        die(QStringLiteral("parsed %1 hosts").arg(parsed));

    // Updates: one put per host (one append each); compaction runs whenever
    // more than 60 superseded frames exceed 15 % of the keys.
    int compactions = 0;
    // One box stays open for the whole loop, so opening it is not part of the update time.
    const auto box = openHosts();
    const auto start = Clock::now();
    for (core::HostModel& h : hosts) {
        ++h.version;
        // Every put here replaces a key that already exists, so a count lower than before the put
        // shows that a compaction ran during it.
        const int before = box->supersededFrames();
        if (const core::StoreStatus s = box->put(h.id, core::StoreValue::record(h)); !s)
            die(s.error());
        if (box->supersededFrames() < before)
            ++compactions;
    }
    const double updateMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    // What a one-JSON-file store would pay for each of those updates: the
    // whole file serialised and written again.
    const double rewriteMs = bestOf(3, [&]() {
        const std::string text = array.dump();
        QFile json(jsonPath);
        if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) || json.write(text.data(), qint64(text.size())) != qint64(text.size()))
            die(QStringLiteral("cannot write %1").arg(jsonPath));
    });

    std::printf("hosts: %d (box file %.1f MB, JSON file %.1f MB)\n", count, boxBytes / 1e6, jsonText.size() / 1e6);
    std::printf("open box (decode + unprotect secrets): %9.2f ms\n", openMs);
    std::printf("parse JSON file (nlohmann + fromJson):  %9.2f ms\n", jsonMs);
    std::printf("ratio open box / parse JSON:            %9.2f\n", openMs / jsonMs);
    std::printf("%d updates, one append each:        %9.2f ms (%.1f us per update, %d compactions)\n", count,
                updateMs, updateMs * 1000 / count, compactions);
    std::printf("rewrite whole JSON file once:           %9.2f ms\n", rewriteMs);
    // Compares one whole rewrite with one average update: 50 ms against 200 ms for 10,000 updates
    // is 50 / 0.02, a ratio of 2500.
    std::printf("ratio JSON rewrite / box update:        %9.0f\n", rewriteMs / (updateMs / count));
    return 0;
}
