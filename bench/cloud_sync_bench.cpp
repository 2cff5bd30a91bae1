// cloud_sync_bench: a backup and a restore of a store with 10,000 hosts and
// 1,000 notes against an orvane-server of this tree on loopback (SQLite in a
// temporary folder): the time of each, the content's size beside the plain
// JSON, the longest the interface thread went without turning its event loop
// while each ran (a 1 ms timer's largest gap), and the key derivation's cost
// alone.
#include "core/cloud/client/backup_crypto.h"
#include "core/cloud/client/backup_document.h"
#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/model/host_model.h"
#include "core/model/note_model.h"
#include "core/model/record_adapters.h"
#include "core/storage/box.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/secret_protector.h"
#include "platform/registry/registry.h"
#include "support/cloud_server_peer.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace orvane;

namespace {

/// The largest gap between turns of the event loop while it is running.
class StallMeter {
public:
    // The timer fires every millisecond when the loop is free, so two ticks lie further apart by
    // as long as other work held the thread. Keeping the largest distance between ticks gives the
    // worst stall without touching the measured code.
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    // Clears the figures of the run before, so one meter serves the backup and then the restore.
    // The clock starts before the timer because each tick reads it.
    void start()
    {
        m_longest = 0;
        m_last = 0;
        m_clock.start();
        m_timer.start();
    }
    // Ends the measurement and turns nanoseconds into milliseconds. If no tick came since start(),
    // m_last is still 0 and the whole run counts as one gap.
    double stopMs()
    {
        // The stretch since the last turn counts too: the work that ended
        // the run may have held the loop until now.
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    // Reading of m_clock at the latest tick, in nanoseconds since start().
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Writes the test records into the store that is open at the moment, so open() has to run first.
// Each box gets its records in a single putAll() of a finished map rather than one write per
// record.
void fill()
{
    QString error;
    auto hosts = core::HiveHelper::instance().openBox(QStringLiteral("hosts"), &error);
    auto notes = core::HiveHelper::instance().openBox(QStringLiteral("notes"), &error);
    core::StoreEntries hostEntries;
    for (int i = 0; i < 10000; ++i) {
        core::HostModel h;
        // Padded to five digits, as in host-00042, so the keys sort in the order of their numbers.
        h.id = QStringLiteral("host-%1").arg(i, 5, 10, QLatin1Char('0'));
        h.name = QStringLiteral("服务器 %1").arg(i);
        h.ipAddress = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256);
        h.groupId = QStringLiteral("default");
        h.username = QStringLiteral("deploy");
        h.password = QStringLiteral("pw-%1-secret").arg(i);
        h.remark = QStringLiteral("rack %1, row %2").arg(i % 40).arg(i % 7);
        h.encoding = QStringLiteral("utf-8");
        hostEntries.insert_or_assign(core::StoreKey(h.id), core::StoreValue::record(h));
    }
    (void)hosts->putAll(hostEntries);
    core::StoreEntries noteEntries;
    for (int i = 0; i < 1000; ++i) {
        core::NoteModel n;
        n.id = QStringLiteral("note-%1").arg(i);
        n.title = QStringLiteral("运维记录 %1").arg(i);
        // The sentence has 54 characters, so each text has 1,080. The content repeats it, which
        // brings the two fields to about 2.2 MB over 1,000 notes.
        n.plainText = QStringLiteral("restart the service, check the logs, rotate the keys. ").repeated(20);
        n.content = n.plainText;
        noteEntries.insert_or_assign(core::StoreKey(n.id), core::StoreValue::record(n));
    }
    (void)notes->putAll(noteEntries);
}

// Makes a blocking, timed call out of an operation that reports through a callback. The start
// function only has to launch the work and pass the callback on; the wait keeps turning the event
// loop, which both the operation and the meter's ticks depend on.
core::SyncResult run(StallMeter& meter, double* ms, double* stall, const std::function<void(core::CloudSync::Done)>& start)
{
    std::optional<core::SyncResult> result;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    // The result stays empty until the callback runs, so the wait below also ends at once if
    // start() reports before it returns.
    start([&](const core::SyncResult& r) { result = r; });
    test::waitUntil([&] { return result.has_value(); }, 300000);
    *ms = double(clock.nsecsElapsed()) / 1e6;
    *stall = meter.stopMs();
    // When the wait runs out with no callback, the caller still gets a result, whose text "no end"
    // tells this case from an answer of the server.
    return result.value_or(core::SyncResult{core::SyncResult::Kind::Unreachable, QStringLiteral("no end"), 0});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir first;
    QTemporaryDir second;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    test::CloudServerPeer server;
    // The account is registered only once the server has started, as the second call is skipped
    // when the first fails. Both open() rounds below sign in to this account.
    if (!server.start() || !server.registerAccount(QStringLiteral("bench"), QStringLiteral("bench@example.com"),
                                                   QStringLiteral("bench password 1"))) {
        std::fprintf(stderr, "cloud_sync_bench: %s\n", server.error().toUtf8().constData());
        return 1;
    }
    // The client learns the address from the environment alone, so this comes before the first
    // open(), which creates CloudClient.
    qputenv("ORVANE_CLOUD_SERVER", server.address().toUtf8());

    // The key derivation alone, on a tiny document.
    QElapsedTimer kdf;
    // The document is two bytes long, so nearly all the time goes into deriving the key. The mean
    // of three runs evens out single slow ones.
    kdf.start();
    for (int i = 0; i < 3; ++i) {
        QString e;
        (void)core::BackupCrypto::encrypt(QStringLiteral("password"), "{}", &e);
    }
    const double kdfMs = double(kdf.nsecsElapsed()) / 1e6 / 3;

    // Puts the process on the store in the given folder, as if Orvane had been started there.
    // Order matters: the running services go down before the store under them is reset, and the
    // new store and its record adapters are in place before the configuration and the services are
    // used.
    auto open = [](const QString& folder) {
        platform::Registry::instance().shutdown();
        core::HiveHelper::instance().resetForTesting();
        core::HiveHelper::instance().initHive(folder, platform::SecretProtector::forCurrentUser());
        core::registerRecordAdapters();
        (void)core::ConfigServiceLogic::instance().initialMerge();
        core::CloudClient::instance();
        // The lists on screen: a restore reloads them on the interface thread.
        core::HostServiceLogic::instance();
        core::NotesServiceLogic::instance();
    };
    // Waits for the log-in's callback so that the steps after it can be written in sequence. It
    // runs again after each open(), since each folder has a store of its own.
    auto signIn = [] {
        bool done = false;
        core::CloudClient::instance().login({QStringLiteral("bench"), QStringLiteral("bench password 1")}, nullptr,
                                            [&](const auto&) { done = true; });
        test::waitUntil([&] { return done; });
    };

    open(first.path());
    fill();
    signIn();
    QString error;
    // Serves only for the size of the plain JSON in the report. It is done before the meter
    // starts, so its cost is not part of the backup's time.
    const auto snapshot = core::BackupDocument::snapshot(&error);
    const QByteArray plain = core::BackupDocument::write(*snapshot).json;
    StallMeter meter;
    double backupMs = 0;
    double backupStall = 0;
    // The password given here seals the document, so the restore below has to pass the same one.
    const core::SyncResult sent = run(meter, &backupMs, &backupStall, [](auto done) {
        core::CloudSync::instance().backup(done, QStringLiteral("sync password"));
    });
    if (!sent.ok()) {
        std::fprintf(stderr, "cloud_sync_bench: backup failed: %s\n", sent.message.toUtf8().constData());
        return 1;
    }
    std::optional<QList<api::Backup>> list;
    core::CloudClient::instance().listBackups(nullptr, [&](const auto& a) { list = *a.data; });
    test::waitUntil([&] { return list.has_value(); });
    // The account was registered for this run and has sent one backup, so the first entry is that
    // one.
    const QString id = list->first().id;
    // The size is taken from what the server hands back, not from what the client meant to send.
    std::optional<qint64> contentBytes;
    core::CloudClient::instance().fetchBackup(id, nullptr, [&](const auto& a) { contentBytes = a.data->content->size(); });
    test::waitUntil([&] { return contentBytes.has_value(); });

    // The second folder starts empty, so the restore has to write the records rather than find
    // them there. The server keeps running, and the backup's id stays valid.
    open(second.path());
    signIn();
    double restoreMs = 0;
    double restoreStall = 0;
    const core::SyncResult restored = run(meter, &restoreMs, &restoreStall, [&](auto done) {
        core::CloudSync::instance().restore(id, done, QStringLiteral("sync password"));
    });
    if (!restored.ok()) {
        std::fprintf(stderr, "cloud_sync_bench: restore failed: %s\n", restored.message.toUtf8().constData());
        return 1;
    }
    // Done by hand before main() returns, while the application object and both temporary folders
    // still exist.
    platform::Registry::instance().shutdown();

    std::printf("cloud sync, 10,000 hosts and 1,000 notes (%d records)\n", sent.records);
    std::printf("  key derivation (scrypt N=2^%d r=%d p=%d): %.0f ms\n", core::BackupCrypto::costLog2N,
                core::BackupCrypto::costR, core::BackupCrypto::costP, kdfMs);
    // Base64 alone makes four characters of three bytes, a factor of about 1.33. A printed ratio
    // below that means the document was made smaller before it was encoded.
    std::printf("  plain JSON %.2f MB, content (Base64 of the sealed document) %.2f MB (%.2fx)\n", plain.size() / 1e6,
                *contentBytes / 1e6, double(*contentBytes) / double(plain.size()));
    std::printf("  backup:  %.0f ms, longest interface-thread stall %.1f ms\n", backupMs, backupStall);
    std::printf("  restore: %.0f ms, longest interface-thread stall %.1f ms (%d records written)\n", restoreMs,
                restoreStall, restored.records);
    return 0;
}
