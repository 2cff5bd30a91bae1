// Catalogue services benchmark: what one change costs when every change is
// stored first and the whole list is then reloaded from the box, at
// catalogue sizes well beyond a typical user's; the host search; the
// pinyin ordering of groups; the settings merge at start.
//
//   build/release/bench/services_bench [hosts] [groups]
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/config_state.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace orvane;
using Clock = std::chrono::steady_clock;

namespace {

// Builds the same record for the same i each time, so the update loop can rebuild host i with its
// original id and change nothing but the name.
core::HostModel makeHost(int i)
{
    core::HostModel h;
    h.id = QStringLiteral("3f1c2a4e-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    // The low 24 bits of i fill the last three octets: i = 70000 gives 1, 17 and 112, so
    // 10.1.17.112.
    h.ipAddress = QStringLiteral("10.%1.%2.%3").arg((i >> 16) & 255).arg((i >> 8) & 255).arg(i & 255);
    h.groupId = QStringLiteral("g%1").arg(i % 20);
    h.username = QStringLiteral("deploy");
    h.password = QStringLiteral("correct horse battery %1").arg(i);
    h.name = QStringLiteral("web-%1").arg(i);
    h.remark = QStringLiteral("rack %1").arg(i % 40);
    // Scatters the order values against insertion order: i = 1 gives 919, i = 2 gives 838. They
    // repeat after 1000 hosts, so larger lists also hold ties.
    h.order = (i * 7919) % 1000;
    h.encoding = QStringLiteral("utf-8");
    return h;
}

QString chineseName(int i)
{
    static const QString syllables = QStringLiteral("测试生产重庆银行数据库运维开发北京上海广州深圳杭州网关缓存");
    // The start stays at least two characters before the end, so mid() finds a full pair; with 29
    // characters, i = 1 starts at 7 and gives "行数1". Pairs recur after 27 names, and the number
    // keeps names distinct.
    return syllables.mid((i * 7) % (syllables.size() - 2), 2) + QString::number(i);
}

/// Milliseconds `body` takes.
double timed(const std::function<void()>& body)
{
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the run at the first failed write, so no mean is printed over changes that were not stored.
void check(const core::StoreStatus& status)
{
    if (!status) {
        std::fprintf(stderr, "services_bench: %s\n", status.error().toUtf8().constData());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, which keeps the divisions by the
    // counts below valid.
    const int hostCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int groupCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
    QTemporaryDir dir;
    core::registerRecordAdapters();
    // Both openings use the same folder and key file, so the store opened by restart() holds what
    // the first one wrote.
    auto startStore = [&] {
        core::HiveHelper::instance().initHive(
            dir.filePath(QStringLiteral("store")),
            std::make_shared<platform::AesGcmProtector>(std::vector<std::shared_ptr<platform::KeySource>>{
                std::make_shared<platform::KeyFileSource>(dir.filePath(QStringLiteral("key")))}));
    };
    auto restart = [&] {
        platform::Registry::instance().clearForTesting();
        core::HiveHelper::instance().resetForTesting();
        startStore();
    };
    startStore();

    double firstMerge = timed([] { core::ConfigServiceLogic::instance(); });
    core::HostServiceLogic* hosts = nullptr;
    // Fetched outside the timed block, so getting the service is not charged to the adds.
    hosts = &core::HostServiceLogic::instance();

    // The list grows from empty to hostCount during this loop, so the mean covers all sizes on the
    // way; the updates below run at full size.
    const double addMs = timed([&] {
        for (int i = 0; i < hostCount; ++i)
            check(hosts->addHost(makeHost(i)));
    });
    const double updateMs = timed([&] {
        for (int i = 0; i < hostCount; i += 10) {
            core::HostModel h = makeHost(i);
            h.name += QStringLiteral("-edited");
            check(hosts->updateHost(h));
        }
    });
    int found = 0;
    // The mean of 100 identical searches. Group g3 holds hosts with i % 20 == 3, none of which the
    // update loop edited.
    const double searchMs = timed([&] {
        for (int i = 0; i < 100; ++i)
            found = int(hosts->fetchHostByGroupIdAndKeyword(QStringLiteral("g3"), QStringLiteral("web-1")).size());
    }) / 100;

    core::GroupServiceLogic& groups = core::GroupServiceLogic::instance();
    const double groupAddMs = timed([&] {
        for (int i = 0; i < groupCount; ++i) {
            core::GroupModel g;
            g.id = QStringLiteral("g%1").arg(i);
            g.name = chineseName(i);
            g.color = QStringLiteral("FF2196F3");
            check(groups.addGroup(g));
        }
    });

    restart();
    const double restartMerge = timed([] { core::ConfigServiceLogic::instance(); });
    int loadedHosts = 0;
    // The count is taken from the reopened store, so the report shows how many hosts were read
    // back.
    const double hostLoadMs = timed([&] { loadedHosts = int(core::HostServiceLogic::instance().state().hosts.size()); });
    const double groupLoadMs = timed([&] { core::GroupServiceLogic::instance(); });

    std::printf("hosts %d, groups %d\n", loadedHosts, groupCount);
    std::printf("addHost (store + full reload), mean:     %8.1f us\n", addMs * 1000 / hostCount);
    // The divisor rounds up to match the loop's steps of ten: 5000 hosts make 500 updates, 5001
    // make 501.
    std::printf("updateHost (store + full reload), mean:  %8.1f us at %d hosts\n",
                updateMs * 1000 / ((hostCount + 9) / 10), hostCount);
    std::printf("fetchHostByGroupIdAndKeyword:            %8.1f us (%d found)\n", searchMs * 1000, found);
    std::printf("addGroup (store + pinyin sort), mean:    %8.1f us over %d groups\n", groupAddMs * 1000 / groupCount,
                groupCount);
    std::printf("start: open hosts box and load list:     %8.1f ms\n", hostLoadMs);
    std::printf("start: open groups box and sort:         %8.1f ms\n", groupLoadMs);
    std::printf("settings merge, first start:             %8.1f ms\n", firstMerge);
    std::printf("settings merge, later start:             %8.1f ms\n", restartMerge);
    // Services and store are let go while the temporary folder still exists; dir removes it when
    // main returns.
    platform::Registry::instance().clearForTesting();
    core::HiveHelper::instance().resetForTesting();
    return 0;
}
