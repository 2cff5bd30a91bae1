// OpenSSH configuration import benchmark: planning an import (reading the
// file, resolving every host as ssh does, the report of what is not carried
// over) of generated configurations with many hosts, each with a block of
// its own under shared wildcard blocks, with and without lines the import
// does not carry over. With --apply, also writing each plan into a fresh
// store through the catalogue services (one write and one reload per host).
//
//   build/release/bench/ssh_config_bench [--apply] [hosts...]   (default 1000 2500 5000 10000)
#include "core/logic/ssh_config/ssh_config_import.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace orvane;
using Clock = std::chrono::steady_clock;

namespace {

QByteArray configuration(int hosts, int unsupportedPerHost)
{
    QByteArray text = "Host *.internal\n  User ops\n  ServerAliveInterval 30\n";
    for (int i = 0; i < hosts; ++i) {
        text += "Host web-" + QByteArray::number(i) + "\n  HostName 10." + QByteArray::number((i >> 8) & 255) + '.'
              + QByteArray::number(i & 255) + ".7\n  Port " + QByteArray::number(2200 + i % 100) + "\n  User deploy\n";
        for (int u = 0; u < unsupportedPerHost; ++u)
            text += "  XAuthLocation /opt/x" + QByteArray::number(u) + "/xauth\n";
    }
    text += "Host *\n  ServerAliveCountMax 3\n";
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    bool apply = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--apply")
            apply = true;
        else
            sizes.append(QByteArray(argv[i]).toInt());
    }
    core::registerRecordAdapters();
    if (sizes.isEmpty())
        sizes = {1000, 2500, 5000, 10000};

    QTemporaryDir home;
    core::SshConfigPlaces places;
    places.home = home.path();
    places.sshDir = home.filePath(QStringLiteral(".ssh"));
    places.localUser = QStringLiteral("me");
    places.localHost = QStringLiteral("bench");
    const QString path = home.filePath(QStringLiteral("config"));

    std::printf("%-8s %-12s %10s %10s %10s %10s\n", "hosts", "unsupported", "bytes", "plan ms", "us/host", "apply ms");
    for (const int unsupported : {0, 2}) {
        for (const int hosts : sizes) {
            const QByteArray text = configuration(hosts, unsupported);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
                return 1;
            file.close();
            const auto start = Clock::now();
            const core::SshConfigImportPlan plan = core::SshConfigImport::plan(path, places, {});
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Each unsupported line is listed once, whatever the hosts it applies to.
            if (!plan.error.isEmpty() || plan.hosts.size() != hosts || plan.skipped.size() < qsizetype(hosts) * unsupported) {
                std::fprintf(stderr, "unexpected plan: %lld hosts, %lld skipped\n", qlonglong(plan.hosts.size()),
                             qlonglong(plan.skipped.size()));
                return 1;
            }
            double applyMs = 0;
            if (apply) {
                QTemporaryDir store;
                platform::Registry::instance().clearForTesting();
                core::HiveHelper::instance().resetForTesting();
                core::HiveHelper::instance().initHive(
                    store.filePath(QStringLiteral("store")),
                    std::make_shared<platform::AesGcmProtector>(std::vector<std::shared_ptr<platform::KeySource>>{
                        std::make_shared<platform::KeyFileSource>(store.filePath(QStringLiteral("key")))}));
                const auto applyStart = Clock::now();
                const core::SshConfigImportReport report = core::SshConfigImport::apply(plan);
                applyMs = std::chrono::duration<double, std::milli>(Clock::now() - applyStart).count();
                if (report.hosts.size() != hosts)
                    return 1;
                platform::Registry::instance().clearForTesting();
                core::HiveHelper::instance().resetForTesting();
            }
            std::printf("%-8d %-12d %10lld %10.1f %10.1f %10.1f\n", hosts, hosts * unsupported, qlonglong(text.size()), ms,
                        ms * 1000.0 / hosts, applyMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
