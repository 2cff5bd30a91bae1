// The soak: the whole application, its window on the display (run it under
// Xvfb), kept busy for a long time on loopback against three sshd instances,
// the third reached through the first as a jump host:
//
//  - tabs opened from the hosts list, a third of them with output flowing
//    (`yes | head -c`, `top -b`, a `seq` every few seconds), a third typed
//    into (an `echo` whose answer is waited for), the rest idle, some of
//    those moving files up and down (the session's transfers, checked byte
//    for byte), one with a tunnel (its host's rule) that is connected
//    through now and then; every session's monitor probes its host;
//  - connections dropped at random (the connection's processes on the host
//    killed) and reconnected as the user would, tabs closed and opened
//    again, the shown tab changed;
//  - every sampling interval (a minute) the process's resident memory, open
//    file descriptors, threads and CPU, read from /proc.
//
// At the end every session must answer an `echo`. The run fails when the
// resident memory after warm-up grows beyond the limit (the growth of a
// straight line fitted through the samples after warm-up, so noise does not
// count), file descriptors or threads are not back at their warm-up level
// with the same tabs open, or near where they began once every tab is
// closed, a reconnect or a transfer fails, a session stops answering, or the
// error log holds an entry.
//
//   soak_bench --user U --key FILE --peer PORT:PID --peer PORT:PID --peer PORT:PID
//              --upload FILE --remote-tag NAME [--short] [--minutes M] [--tabs N]
//              [--seed S] [--screenshot PNG] [--rss-limit PERCENT|off]
//
// PID is the listening sshd's: only processes it started are ever killed.
#include "support/app_bench.h"

#include "core/common/util/error_hooks.h"
#include "core/common/util/error_log.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/session/monitor/session_monitor.h"
#include "core/session/session_manager.h"
#include "core/session/session_tunnels.h"
#include "core/session/sftp/transfer_tasks.h"
#include "platform/registry/registry.h"
#include "view/common/app/guarded_application.h"
#include "view/desktop/home/main_window.h"
#include "view/desktop/hosts/hosts_logic.h"
#include "view/desktop/term/term_tab/term_tab.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace orvane;

namespace {

struct Options {
    QString user;
    QString key;
    QList<QPair<quint16, qint64>> peers; // port, listening sshd's pid
    QString upload;
    QString remoteTag;
    QString screenshot;
    int tabs = 50;
    quint32 seed = 1;
    /// The growth of resident memory after warm-up that fails the run; none: shown only.
    std::optional<double> rssLimitPercent = 5;
    // Seconds.
    int duration = 30 * 60;
    int warmUp = 120;
    int sample = 60;
    int dropEvery = 20;
    int churnEvery = 30;
    int typeEvery = 8;
    int tunnelEvery = 10;
    int switchEvery = 5;
};

enum class Role { Output, Typing, Transfer, Idle, Tunnel };

const char* roleName(Role role)
{
    switch (role) {
    case Role::Output: return "output";
    case Role::Typing: return "typing";
    case Role::Transfer: return "transfer";
    case Role::Idle: return "idle";
    case Role::Tunnel: return "tunnel";
    }
    return "?";
}

/// One tab position: the host, what the tab does, the session in it now.
struct Slot {
    int index = 0;
    QString hostId;
    Role role = Role::Idle;
    QPointer<core::TermModel> session;
    enum class Phase { Connecting, Running, Dropped } phase = Phase::Connecting;
    qint64 phaseSince = 0;
    bool fresh = true;        // a new tab, not a reconnect
    bool dropping = false;    // its connection was killed; the loss is awaited
    qint64 reconnectAt = 0;
    quint64 connection = 0;   // counts connections, so late answers are dropped
    pid_t serverPid = 0;      // the connection's process on the host
    QString pendingMark;      // typed echo awaited
    qint64 markDeadline = 0;
    qint64 echoAt = 0;        // the final echo: when to type next
    bool interrupted = false; // the final echo: Ctrl-C sent, the line next
    int typed = 0;
    // Transfers: upload, then download the same file back.
    QPointer<core::TransferTask> task;
    bool downloading = false;
    int transfersDone = 0;
};

struct Sample {
    double seconds = 0;
    int tabs = 0;
    int connected = 0;
    long rssKiB = 0;
    long heapKiB = 0; // what the allocator hands out, beside what it holds
    int fds = 0;
    int threads = 0;
    double cpuPercent = 0;
    int drops = 0;
    int reconnects = 0;
    int churned = 0;
    int transfers = 0;
    bool warm = false;
};

pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid …"; the name may hold spaces and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toLong()) : 0;
}

constexpr char kRunMarkName[] = "ORVANE_SOAK_RUN";

class Soak : public QObject {
public:
    Soak(Options options, view::MainWindow* window) : m_o(std::move(options)), m_window(window), m_rng(m_o.seed) {}

    bool prepare();
    void start();
    /// Processes on the hosts (this machine) whose environment holds the run's mark.
    QList<pid_t> markedProcesses() const;
    void endMarkedProcesses();
    std::pair<int, int> level();
    void noteMappingGrowth(const QString& since);
    int result() const { return m_failures.isEmpty() ? 0 : 1; }

private:
    enum class Stage { Opening, Soaking, Draining, Echo, Quiet, Closing, Done };

    qint64 now() const { return m_clock.elapsed(); }
    double soakSeconds() const { return double(now() - m_t0) / 1000.0; }
    void fail(const QString& what);
    void note(const QString& what) { std::printf("[%7.1f s] %s\n", double(now()) / 1000.0, qPrintable(what)); }

    void tick();
    void openSlot(Slot& slot);
    void watchSlot(Slot& slot);
    void onReady(Slot& slot);
    void askServerPid(int index, quint64 connection, int attempts);
    void askForEcho();
    void startRole(Slot& slot);
    void dropOne();
    void churnOne();
    void typeOne();
    void checkMarks();
    void probeTunnel();
    void stepTransfer(Slot& slot);
    void onTransferFinished(core::TransferTask* task);
    void takeSample();
    bool quiet() const;
    void finish();
    void checkErrorLog();
    void checkRss();
    void printTable() const;
    Slot* slotOf(const core::TransferTask* task);
    QList<Slot*> running(const std::function<bool(const Slot&)>& also = {});

    Options m_o;
    view::MainWindow* m_window;
    QRandomGenerator m_rng;
    QElapsedTimer m_clock;
    QTimer m_tick;
    Stage m_stage = Stage::Opening;
    std::vector<Slot> m_slots;
    QStringList m_failures;
    const QString m_runMark = QUuid::createUuid().toString(QUuid::Id128);
    QString m_tunnelRule;
    quint16 m_tunnelPort = 0;
    QByteArray m_uploadHash;
    qint64 m_t0 = 0;
    qint64 m_stageSince = 0;
    qint64 m_nextDrop = 0, m_nextChurn = 0, m_nextType = 0, m_nextTunnel = 0, m_nextSwitch = 0, m_nextSample = 0;
    int m_typeTurn = 0;
    bool m_tunnelBusy = false;
    // Figures.
    std::vector<Sample> m_samples;
    double m_lastCpu = 0;
    qint64 m_lastCpuAt = 0;
    int m_drops = 0, m_reconnects = 0, m_churned = 0, m_transfers = 0, m_typedOk = 0, m_tunnelOk = 0;
    int m_hostKeyQuestions = 0;
    // Levels: before the first tab, with every tab after warm-up, at the end.
    int m_baseFds = 0, m_baseThreads = 0;
    std::optional<std::pair<int, int>> m_warmLevel;
    bool m_wantWarmLevel = false;
    std::optional<std::pair<int, int>> m_endLevel;
    int m_closedFds = 0, m_closedThreads = 0;
    QMap<QString, int> m_baseFdKinds;
    QMap<QString, int> m_baseThreadNames;
    QMap<QString, long> m_warmMappings;
    QMap<QString, int> m_warmThreadNames;
    int m_echoed = 0;
};

bool Soak::prepare()
{
    const QString user = m_o.user;
    auto host = [&](const QString& id, int peer) {
        core::HostModel h;
        h.id = id;
        h.name = id;
        h.ipAddress = QStringLiteral("127.0.0.1");
        h.port = m_o.peers.at(peer).first;
        h.username = user;
        h.useAgent = false;
        return h;
    };
    core::HostModel jumped = host(QStringLiteral("soak-c"), 2);
    jumped.jumpHostIds = QStringList{QStringLiteral("soak-a")};
    for (const core::HostModel& h : {host(QStringLiteral("soak-a"), 0), host(QStringLiteral("soak-b"), 1), jumped,
                                     host(QStringLiteral("soak-t"), 1)}) {
        if (!bench::storeKeyHost(h, QStringLiteral("soak-key"), m_o.key))
            return false;
    }
    // The tunnel tab's host forwards a local port to the second sshd, whose
    // greeting shows the way through works.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    m_tunnelPort = probe.serverPort();
    probe.close();
    core::ForwardModel rule;
    rule.uuid = QStringLiteral("soak-tunnel");
    rule.name = QStringLiteral("soak");
    rule.hostUUID = QStringLiteral("soak-t");
    rule.type = core::ForwardModel::Type::local;
    rule.localIP = QStringLiteral("127.0.0.1");
    rule.localPort = QString::number(m_tunnelPort);
    rule.remoteHost = QStringLiteral("127.0.0.1");
    rule.remotePort = QString::number(m_o.peers.at(1).first);
    if (const core::StoreStatus status = core::ForwardServiceLogic::instance().addForward(rule); !status.ok()) {
        std::fprintf(stderr, "cannot store the tunnel rule: %s\n", qPrintable(status.error()));
        return false;
    }
    m_tunnelRule = rule.uuid;

    QFile upload(m_o.upload);
    if (!upload.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(m_o.upload));
        return false;
    }
    m_uploadHash = QCryptographicHash::hash(upload.readAll(), QCryptographicHash::Sha256);

    // The tabs: roles in turn, hosts in turn every three tabs, so each host
    // has every role; the last tab holds the tunnel.
    const QStringList hosts{QStringLiteral("soak-a"), QStringLiteral("soak-b"), QStringLiteral("soak-c")};
    int idle = 0;
    for (int i = 0; i < m_o.tabs; ++i) {
        Slot slot;
        slot.index = i;
        slot.hostId = hosts.at((i / 3) % 3);
        switch (i % 3) {
        case 0: slot.role = Role::Output; break;
        case 1: slot.role = Role::Typing; break;
        default: slot.role = (idle++ % 4 == 0) ? Role::Transfer : Role::Idle; break;
        }
        if (i == m_o.tabs - 1) {
            slot.role = Role::Tunnel;
            slot.hostId = QStringLiteral("soak-t");
        }
        m_slots.push_back(slot);
    }

    core::SessionManager& sessions = core::SessionManager::instance();
    // Every peer's key is in the known hosts already; a question would mean
    // a session lost track of it, and is answered so the run goes on.
    connect(&sessions, &core::SessionManager::sessionOpened, this, [this](core::TermModel* s) {
        connect(s, &core::TermModel::hostKeyQuestion, this, [this](platform::SshHostKeyQuestion* q) {
            ++m_hostKeyQuestions;
            q->accept();
        });
    });
    connect(&core::TransferTasks::instance(), &core::TransferTasks::taskFinished, this,
            [this](core::TransferTask* task) { onTransferFinished(task); });
    connect(&core::TransferTasks::instance(), &core::TransferTasks::taskFailed, this, [this](core::TransferTask* task) {
        if (Slot* slot = slotOf(task)) {
            fail(QStringLiteral("tab %1: transfer of %2 failed: %3")
                     .arg(slot->index)
                     .arg(task->title(), task->error.value()));
            slot->task = nullptr;
            core::TransferTasks::instance().remove(task);
        }
    });
    return true;
}

void Soak::fail(const QString& what)
{
    note(QStringLiteral("FAIL: ") + what);
    m_failures.append(what);
}

QList<Slot*> Soak::running(const std::function<bool(const Slot&)>& also)
{
    QList<Slot*> list;
    for (Slot& slot : m_slots) {
        if (slot.session && slot.phase == Slot::Phase::Running && !slot.dropping && (!also || also(slot)))
            list.append(&slot);
    }
    return list;
}

Slot* Soak::slotOf(const core::TransferTask* task)
{
    for (Slot& slot : m_slots) {
        if (slot.task == task)
            return &slot;
    }
    return nullptr;
}

std::pair<int, int> Soak::level()
{
    // Qt's shared thread pool keeps idle threads for 30 s, as many as there
    // are cores: emptied first, so only threads somebody holds are counted
    // (a task that never ends shows as a thread that stays).
    QThreadPool::globalInstance()->waitForDone(5000);
    // What comes and goes (a finished transfer's writer, a probe's channel
    // on its way out) is not held: the lowest of ten looks over two seconds,
    // the event loop running between them. What leaks stays in every look.
    std::pair<int, int> lowest{bench::openFdCount(), bench::threadCount()};
    for (int look = 1; look < 10; ++look) {
        QEventLoop pause;
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec();
        lowest.first = std::min(lowest.first, bench::openFdCount());
        lowest.second = std::min(lowest.second, bench::threadCount());
    }
    return lowest;
}

void Soak::noteMappingGrowth(const QString& since)
{
    const QMap<QString, long> now = bench::rssByMapping();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const long grown = it.value() - m_warmMappings.value(it.key());
        if (grown >= 1024)
            note(QStringLiteral("  resident memory in %1: +%2 MiB since %3").arg(it.key()).arg(grown / 1024.0, 0, 'f', 1).arg(since));
    }
}

void Soak::start()
{
    m_clock.start();
    m_baseFds = bench::openFdCount();
    m_baseFdKinds = bench::openFdKinds();
    m_baseThreadNames = bench::threadNames();
    m_baseThreads = bench::threadCount();
    note(QStringLiteral("before the first tab: %1 fds, %2 threads, RSS %3 MiB")
             .arg(m_baseFds)
             .arg(m_baseThreads)
             .arg(bench::rssKiB() / 1024.0, 0, 'f', 1));
    for (Slot& slot : m_slots)
        openSlot(slot);
    m_stageSince = now();
    connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
    m_tick.start(200);
}

void Soak::openSlot(Slot& slot)
{
    // Opened as from the hosts list, into a new tab.
    view::HostsLogic::instance().newConnectTerm(slot.hostId);
    slot.session = core::SessionManager::instance().current(core::Pane::Main);
    slot.phase = Slot::Phase::Connecting;
    slot.phaseSince = now();
    slot.fresh = true;
    slot.dropping = false;
    slot.serverPid = 0;
    slot.pendingMark.clear();
    watchSlot(slot);
}

void Soak::watchSlot(Slot& slot)
{
    // The one way a session loses its connection in this run is a drop.
    const int index = slot.index;
    core::TermModel* session = slot.session;
    connect(&session->status, &platform::ObservableBase::changed, this, [this, index, session] {
        Slot& s = m_slots[size_t(index)];
        if (s.session != session || session->status.value() != core::SessionStatus::Disconnected)
            return;
        if (s.phase == Slot::Phase::Running) {
            if (!s.dropping)
                fail(QStringLiteral("tab %1 (%2) lost its connection without a drop: %3")
                         .arg(s.index)
                         .arg(s.hostId, s.session->terminal().bufferText().trimmed().right(300)));
            s.phase = Slot::Phase::Dropped;
            s.phaseSince = now();
            s.dropping = false;
            s.pendingMark.clear();
            // The user notices and reconnects after a moment.
            s.reconnectAt = now() + 1000 + qint64(m_rng.bounded(3000));
        }
    });
}

void Soak::onReady(Slot& slot)
{
    slot.phase = Slot::Phase::Running;
    slot.phaseSince = now();
    ++slot.connection;
    askServerPid(slot.index, slot.connection, 5);
    startRole(slot);
}

void Soak::askServerPid(int index, quint64 connection, int attempts)
{
    Slot& slot = m_slots[size_t(index)];
    if (!slot.session || slot.connection != connection)
        return;
    // The connection's process on the host: the parent of a command's shell.
    slot.session->exec(QStringLiteral("echo $PPID"), [this, index, connection, attempts](const QString& error,
                                                                                           const QString& out) {
        Slot& s = m_slots[size_t(index)];
        if (s.connection != connection)
            return;
        if (error.isEmpty()) {
            s.serverPid = pid_t(out.trimmed().toLong());
            return;
        }
        // The first commands of a connection race its shell and probes for
        // the server's channels: asked again a little later.
        if (attempts > 1)
            QTimer::singleShot(2000, this, [this, index, connection, attempts] {
                askServerPid(index, connection, attempts - 1);
            });
        else
            note(QStringLiteral("tab %1: no process id: %2").arg(index).arg(error));
    });
}

void Soak::startRole(Slot& slot)
{
    core::TermModel* s = slot.session;
    // A new tab's scroll-back is filled first, so it holds as much as it
    // ever will before warm-up ends.
    // Every program a tab starts carries the run's mark in its environment,
    // so the run ends on the host what outlived a dropped connection.
    QString command = slot.fresh ? QStringLiteral("export %1=%2; seq 1 1200; ").arg(QLatin1String(kRunMarkName), m_runMark)
                                 : QString();
    if (slot.role == Role::Output) {
        switch ((slot.index / 3) % 3) {
        case 0: command += QStringLiteral("while :; do yes soak-output | head -c 100000; sleep 2; done"); break;
        case 1: command += QStringLiteral("top -b -d 2"); break;
        default: command += QStringLiteral("while :; do seq 1 300; sleep 3; done"); break;
        }
    }
    if (!command.isEmpty())
        s->terminal().sendText(command + QLatin1Char('\r'));
    slot.fresh = false;
    if (slot.role == Role::Transfer && !slot.task)
        stepTransfer(slot);
}

void Soak::tick()
{
    // Sessions: connected, lost, reconnected.
    for (Slot& slot : m_slots) {
        if (!slot.session)
            continue;
        core::TermModel* s = slot.session;
        switch (slot.phase) {
        case Slot::Phase::Connecting:
            if (bench::hasPrompt(s)) {
                if (!slot.fresh)
                    ++m_reconnects;
                onReady(slot);
            } else if (s->status.value() == core::SessionStatus::Disconnected
                       || now() - slot.phaseSince > 90000) {
                fail(QStringLiteral("tab %1 (%2): %3 did not succeed: %4")
                         .arg(slot.index)
                         .arg(slot.hostId, slot.fresh ? QStringLiteral("opening") : QStringLiteral("reconnect"),
                              s->terminal().bufferText().trimmed().right(300)));
                // Tried again, so one failure does not stop the run.
                slot.phase = Slot::Phase::Dropped;
                slot.reconnectAt = now() + 5000;
            }
            break;
        case Slot::Phase::Running:
            if (slot.dropping && now() - slot.phaseSince > 30000) {
                fail(QStringLiteral("tab %1: the dropped connection was not noticed in 30 s").arg(slot.index));
                slot.dropping = false;
            }
            break;
        case Slot::Phase::Dropped:
            if (now() >= slot.reconnectAt) {
                slot.phase = Slot::Phase::Connecting;
                slot.phaseSince = now();
                slot.serverPid = 0;
                s->reConnect();
            }
            break;
        }
    }

    if (m_stage == Stage::Opening) {
        if (running().size() == qsizetype(m_slots.size())) {
            m_t0 = now();
            m_stage = Stage::Soaking;
            note(QStringLiteral("%1 tabs answer after %2 s; soaking for %3 s")
                     .arg(m_slots.size())
                     .arg(double(m_t0) / 1000.0, 0, 'f', 1)
                     .arg(m_o.duration));
            m_lastCpu = bench::cpuSeconds();
            m_lastCpuAt = now();
            m_nextSample = now();
            m_nextDrop = now() + m_o.dropEvery * 1000;
            m_nextChurn = now() + m_o.churnEvery * 1000;
            m_nextType = m_nextTunnel = m_nextSwitch = now();
        } else if (now() - m_stageSince > 180000) {
            fail(QStringLiteral("only %1 of %2 tabs answered after 180 s").arg(running().size()).arg(m_slots.size()));
            m_stage = Stage::Done;
            finish();
        }
        return;
    }

    checkMarks();
    if (m_stage == Stage::Soaking) {
        if (now() >= m_nextSample) {
            takeSample();
            m_nextSample += m_o.sample * 1000;
        }
        // The level with every tab open, taken once warm-up is over at a
        // moment no transfer or tunnel connection holds a file open.
        if (!m_warmLevel && soakSeconds() >= m_o.warmUp)
            m_wantWarmLevel = true;
        // Every tab connected, too: a dropped one holds no socket.
        if (m_wantWarmLevel && quiet() && running().size() == qsizetype(m_slots.size())) {
            m_warmLevel = level();
            m_warmMappings = bench::rssByMapping();
            m_warmThreadNames = bench::threadNames();
            m_wantWarmLevel = false;
            note(QStringLiteral("warm-up level with %1 tabs: %2 fds, %3 threads")
                     .arg(m_slots.size())
                     .arg(m_warmLevel->first)
                     .arg(m_warmLevel->second));
            for (Slot& slot : m_slots) {
                if (slot.role == Role::Transfer && !slot.task && slot.phase == Slot::Phase::Running)
                    stepTransfer(slot);
            }
        }
        if (now() >= m_nextDrop) {
            dropOne();
            m_nextDrop += m_o.dropEvery * 1000;
        }
        if (now() >= m_nextChurn) {
            churnOne();
            m_nextChurn += m_o.churnEvery * 1000;
        }
        if (now() >= m_nextType) {
            typeOne();
            const int typists = int(std::count_if(m_slots.begin(), m_slots.end(),
                                                  [](const Slot& s) { return s.role == Role::Typing; }));
            m_nextType += std::max(100, m_o.typeEvery * 1000 / std::max(1, typists));
        }
        if (now() >= m_nextTunnel) {
            probeTunnel();
            m_nextTunnel += m_o.tunnelEvery * 1000;
        }
        if (now() >= m_nextSwitch) {
            // The user looks at another tab.
            QList<Slot*> open = running();
            if (!open.isEmpty())
                core::SessionManager::instance().state.currentKey.set(
                    open.at(m_rng.bounded(int(open.size())))->session->key());
            m_nextSwitch += m_o.switchEvery * 1000;
        }
        if (soakSeconds() >= m_o.duration && m_warmLevel) {
            takeSample();
            m_stage = Stage::Draining;
            m_stageSince = now();
            note(QStringLiteral("soak over; waiting for reconnects and transfers to end"));
        }
        return;
    }

    if (m_stage == Stage::Draining) {
        // Every tab connected again, no transfer under way, no echo awaited.
        const bool settled = running().size() == qsizetype(m_slots.size()) && quiet()
                             && std::none_of(m_slots.begin(), m_slots.end(),
                                             [](const Slot& s) { return !s.pendingMark.isEmpty(); });
        if (settled || now() - m_stageSince > 180000) {
            if (!settled)
                fail(QStringLiteral("the tabs did not settle within 180 s after the soak"));
            for (Slot& slot : m_slots) {
                slot.pendingMark = QStringLiteral("soak-end-%1").arg(1000 + slot.index);
                slot.markDeadline = now() + 75000;
                slot.echoAt = now();
                slot.interrupted = false;
            }
            m_stage = Stage::Echo;
            m_stageSince = now();
        }
        return;
    }

    if (m_stage == Stage::Echo) {
        askForEcho();
        if (std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.pendingMark.isEmpty(); }))
            return;
        note(QStringLiteral("%1 of %2 tabs answered the final echo").arg(m_echoed).arg(m_slots.size()));
        if (!m_o.screenshot.isEmpty()) {
            if (!m_window->grab().save(m_o.screenshot))
                note(QStringLiteral("could not save the screenshot %1").arg(m_o.screenshot));
        }
        m_stage = Stage::Quiet;
        m_stageSince = now();
        return;
    }

    if (m_stage == Stage::Quiet) {
        // The commands that asked the process ids and the monitor's probes
        // come and go; the level is taken once they had time to end.
        if (now() - m_stageSince < 5000)
            return;
        m_endLevel = level();
        noteMappingGrowth(QStringLiteral("warm-up"));
        const QMap<QString, int> names = bench::threadNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value() > m_warmThreadNames.value(it.key()))
                note(QStringLiteral("  %1 more threads named %2 than after warm-up")
                         .arg(it.value() - m_warmThreadNames.value(it.key()))
                         .arg(it.key()));
        }
        note(QStringLiteral("level at the end with %1 tabs: %2 fds, %3 threads")
                 .arg(m_slots.size())
                 .arg(m_endLevel->first)
                 .arg(m_endLevel->second));
        for (Slot& slot : m_slots) {
            if (slot.session)
                view::TermTab::closeTab(slot.session->key());
            slot.session = nullptr;
        }
        m_stage = Stage::Closing;
        m_stageSince = now();
        return;
    }

    if (m_stage == Stage::Closing) {
        if (now() - m_stageSince < 5000)
            return;
        m_closedFds = level().first;
        // What is left open beyond where it began, for the report.
        const QMap<QString, int> kinds = bench::openFdKinds();
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
            if (it.value() > m_baseFdKinds.value(it.key()))
                note(QStringLiteral("  %1 more fds on %2").arg(it.value() - m_baseFdKinds.value(it.key())).arg(it.key()));
        }
        const QMap<QString, int> names = bench::threadNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value() > m_baseThreadNames.value(it.key()))
                note(QStringLiteral("  %1 more threads named %2").arg(it.value() - m_baseThreadNames.value(it.key())).arg(it.key()));
        }
        m_closedThreads = bench::threadCount();
        note(QStringLiteral("every tab closed: %1 fds, %2 threads, RSS %3 MiB")
                 .arg(m_closedFds)
                 .arg(m_closedThreads)
                 .arg(bench::rssKiB() / 1024.0, 0, 'f', 1));
        endMarkedProcesses();
        m_stage = Stage::Done;
        finish();
    }
}

QList<pid_t> Soak::markedProcesses() const
{
    const QByteArray mark = QByteArray(kRunMarkName) + '=' + m_runMark.toLatin1();
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            found.append(pid);
    }
    return found;
}

void Soak::endMarkedProcesses()
{
    // Programs of dropped connections (top -b ignores the hang-up) are still
    // running on the host: each is ended by its id.
    const QList<pid_t> left = markedProcesses();
    for (const pid_t pid : left)
        ::kill(pid, SIGKILL);
    QElapsedTimer waited;
    waited.start();
    QList<pid_t> still = markedProcesses();
    while (!still.isEmpty() && waited.elapsed() < 5000) {
        QThread::msleep(50);
        still = markedProcesses();
    }
    note(QStringLiteral("ended %1 programs of this run left on the hosts").arg(left.size()));
    if (!still.isEmpty())
        fail(QStringLiteral("%1 programs of this run still run on the hosts").arg(still.size()));
}

void Soak::askForEcho()
{
    // What runs is interrupted first (Ctrl-C), the line typed a second
    // later; a tab still silent 15 s on is asked again, as a user would.
    // The typed line shows the sum unworked; only the answer matches.
    for (Slot& slot : m_slots) {
        if (!slot.session || slot.pendingMark.isEmpty() || now() < slot.echoAt)
            continue;
        if (!slot.interrupted) {
            slot.session->terminal().sendText(QStringLiteral("\x03"));
            slot.interrupted = true;
            slot.echoAt = now() + 1000;
        } else {
            slot.session->terminal().sendText(QStringLiteral("echo soak-end-$((999+%1))\r").arg(slot.index + 1));
            slot.interrupted = false;
            slot.echoAt = now() + 15000;
        }
    }
}

bool Soak::quiet() const
{
    return !m_tunnelBusy && std::none_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.task; });
}

void Soak::checkMarks()
{
    for (Slot& slot : m_slots) {
        if (slot.pendingMark.isEmpty() || !slot.session)
            continue;
        if (bench::screenShows(slot.session, slot.pendingMark)) {
            slot.pendingMark.clear();
            if (m_stage == Stage::Echo)
                ++m_echoed;
            else
                ++m_typedOk;
        } else if (now() > slot.markDeadline) {
            fail(QStringLiteral("tab %1 (%2, %3) did not answer \"%4\": %5")
                     .arg(slot.index)
                     .arg(slot.hostId, QLatin1String(roleName(slot.role)), slot.pendingMark,
                          slot.session->terminal().bufferText().trimmed().right(300)));
            slot.pendingMark.clear();
        }
    }
}

void Soak::dropOne()
{
    QList<Slot*> candidates = running([](const Slot& s) { return s.serverPid > 0; });
    if (candidates.isEmpty())
        return;
    Slot* slot = candidates.at(m_rng.bounded(int(candidates.size())));
    // The process is the connection's own on the host: in the process group
    // of a process the listening sshd started (each connection has one).
    const pid_t group = getpgid(slot->serverPid);
    const pid_t leaderParent = group > 0 ? parentOf(group) : 0;
    const bool ours = std::any_of(m_o.peers.begin(), m_o.peers.end(),
                                  [&](const auto& peer) { return peer.second == leaderParent; });
    if (!ours) {
        fail(QStringLiteral("tab %1: process %2 is not a connection of our sshd").arg(slot->index).arg(slot->serverPid));
        slot->serverPid = 0;
        return;
    }
    if (::kill(-group, SIGKILL) != 0) {
        fail(QStringLiteral("tab %1: could not kill process group %2").arg(slot->index).arg(group));
        return;
    }
    ++m_drops;
    slot->dropping = true;
    slot->phaseSince = now();
    slot->serverPid = 0;
    note(QStringLiteral("dropped tab %1 (%2, %3)").arg(slot->index).arg(slot->hostId, QLatin1String(roleName(slot->role))));
}

void Soak::churnOne()
{
    QList<Slot*> candidates = running([](const Slot& s) {
        return s.role == Role::Output || s.role == Role::Typing || s.role == Role::Idle;
    });
    if (candidates.isEmpty())
        return;
    Slot* slot = candidates.at(m_rng.bounded(int(candidates.size())));
    ++m_churned;
    note(QStringLiteral("closed tab %1 (%2, %3) and opened it again")
             .arg(slot->index)
             .arg(slot->hostId, QLatin1String(roleName(slot->role))));
    view::TermTab::closeTab(slot->session->key());
    openSlot(*slot);
}

void Soak::typeOne()
{
    const int count = int(m_slots.size());
    for (int tried = 0; tried < count; ++tried) {
        Slot& slot = m_slots[size_t(m_typeTurn++ % count)];
        if (slot.role != Role::Typing || !slot.pendingMark.isEmpty() || !slot.session
            || slot.phase != Slot::Phase::Running || slot.dropping)
            continue;
        ++slot.typed;
        // The typed line shows the sum unworked; only the answer matches.
        slot.pendingMark = QStringLiteral("typed-%1-%2").arg(slot.index).arg(1000 + slot.typed);
        slot.markDeadline = now() + 30000;
        slot.session->terminal().sendText(
            QStringLiteral("echo typed-%1-$((999+%2))\r").arg(slot.index).arg(slot.typed + 1));
        return;
    }
}

void Soak::probeTunnel()
{
    if (m_tunnelBusy)
        return;
    QList<Slot*> tunnel = running([](const Slot& s) { return s.role == Role::Tunnel; });
    if (tunnel.isEmpty())
        return;
    core::SessionTunnels* tunnels = core::SessionTunnels::of(tunnel.first()->session);
    const auto run = tunnels ? tunnels->run(m_tunnelRule) : std::nullopt;
    if (!run || run->state != core::SessionTunnels::Run::State::Running)
        return;
    m_tunnelBusy = true;
    struct Probe {
        QByteArray greeting;
        bool over = false;
    };
    auto probe = std::make_shared<Probe>();
    auto* socket = new QTcpSocket(this);
    auto* timer = new QTimer(socket);
    const int index = tunnel.first()->index;
    auto done = [this, socket, probe, index](bool ok, const QString& why) {
        if (probe->over)
            return;
        probe->over = true;
        m_tunnelBusy = false;
        // A connection dropped meanwhile takes the tunnel with it.
        const Slot& slot = m_slots[size_t(index)];
        if (ok)
            ++m_tunnelOk;
        else if (slot.phase == Slot::Phase::Running && !slot.dropping)
            fail(QStringLiteral("the tunnel gave no greeting: %1").arg(why));
        socket->abort();
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::readyRead, this, [socket, probe, done] {
        probe->greeting += socket->readAll();
        if (probe->greeting.contains('\n'))
            done(probe->greeting.startsWith("SSH-2.0-"), QString::fromLatin1(probe->greeting));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [socket, done] { done(false, socket->errorString()); });
    connect(timer, &QTimer::timeout, this, [done] { done(false, QStringLiteral("no answer in 15 s")); });
    timer->start(15000);
    socket->connectToHost(QHostAddress::LocalHost, m_tunnelPort);
}

void Soak::stepTransfer(Slot& slot)
{
    // No new transfer while a level is awaited or once the soak is over.
    if (m_wantWarmLevel || (m_stage != Stage::Opening && m_stage != Stage::Soaking) || !slot.session)
        return;
    const int index = slot.index;
    if (slot.session->homeDir().isEmpty()) {
        // The home folder is read just after connecting.
        QTimer::singleShot(1000, this, [this, index] {
            Slot& s = m_slots[size_t(index)];
            if (!s.task && s.phase == Slot::Phase::Running && !s.dropping)
                stepTransfer(s);
        });
        return;
    }
    const QByteArray remoteDir =
        (slot.session->homeDir() + QStringLiteral("/%1/%2").arg(m_o.remoteTag).arg(slot.index)).toUtf8();
    const QString name = QFileInfo(m_o.upload).fileName();
    core::TransferTasks& tasks = core::TransferTasks::instance();
    if (!slot.downloading) {
        const quint64 connection = slot.connection;
        slot.session->exec(QStringLiteral("mkdir -p ") + core::TermModel::shellQuote(QString::fromUtf8(remoteDir)),
                           [this, index, connection, remoteDir](const QString& error, const QString&) {
                               Slot& s = m_slots[size_t(index)];
                               if (s.connection != connection || s.task || !s.session)
                                   return;
                               if (!error.isEmpty()) {
                                   // The connection went meanwhile; tried again once it is back.
                                   QTimer::singleShot(1000, this, [this, index] {
                                       Slot& again = m_slots[size_t(index)];
                                       if (!again.task && again.phase == Slot::Phase::Running)
                                           stepTransfer(again);
                                   });
                                   return;
                               }
                               s.task = core::TransferTasks::instance().upload(s.session, m_o.upload, remoteDir);
                           });
        return;
    }
    const QString localDir = QDir::current().filePath(QStringLiteral("downloads/%1").arg(slot.index));
    QDir().mkpath(localDir);
    slot.task = tasks.download(slot.session, remoteDir + '/' + name.toUtf8(), false, localDir);
}

void Soak::onTransferFinished(core::TransferTask* task)
{
    Slot* slot = slotOf(task);
    if (!slot)
        return;
    if (task->direction() == core::TransferDirection::Download) {
        QFile landed(task->localPath());
        if (!landed.open(QIODevice::ReadOnly)
            || QCryptographicHash::hash(landed.readAll(), QCryptographicHash::Sha256) != m_uploadHash)
            fail(QStringLiteral("tab %1: the file that came back differs from the one sent (%2)")
                     .arg(slot->index)
                     .arg(task->localPath()));
        landed.close();
        QFile::remove(task->localPath());
        ++m_transfers;
        ++slot->transfersDone;
    }
    slot->downloading = task->direction() == core::TransferDirection::Upload;
    slot->task = nullptr;
    // The user clears the finished rows of the transfer list.
    core::TransferTasks::instance().remove(task);
    const int index = slot->index;
    QTimer::singleShot(2000, this, [this, index] {
        Slot& s = m_slots[size_t(index)];
        if (!s.task && s.phase == Slot::Phase::Running && !s.dropping)
            stepTransfer(s);
    });
}

void Soak::takeSample()
{
    Sample s;
    s.seconds = soakSeconds();
    s.warm = soakSeconds() >= m_o.warmUp;
    for (const Slot& slot : m_slots) {
        if (slot.session)
            ++s.tabs;
        if (slot.session && slot.session->status.value() == core::SessionStatus::Connected)
            ++s.connected;
    }
    s.rssKiB = bench::rssKiB();
    s.heapKiB = bench::heapInUseKiB();
    s.fds = bench::openFdCount();
    s.threads = bench::threadCount();
    const double cpu = bench::cpuSeconds();
    const double wall = double(now() - m_lastCpuAt) / 1000.0;
    s.cpuPercent = wall > 0 ? 100.0 * (cpu - m_lastCpu) / wall : 0;
    m_lastCpu = cpu;
    m_lastCpuAt = now();
    s.drops = m_drops;
    s.reconnects = m_reconnects;
    s.churned = m_churned;
    s.transfers = m_transfers;
    m_samples.push_back(s);
    note(QStringLiteral("sample: %1 tabs, %2 connected, RSS %3 MiB (heap %7 MiB), %4 fds, %5 threads, CPU %6 %")
             .arg(s.tabs)
             .arg(s.connected)
             .arg(s.rssKiB / 1024.0, 0, 'f', 1)
             .arg(s.fds)
             .arg(s.threads)
             .arg(s.cpuPercent, 0, 'f', 1)
             .arg(s.heapKiB / 1024.0, 0, 'f', 1));
}

void Soak::checkRss()
{
    std::vector<const Sample*> warm;
    for (const Sample& s : m_samples) {
        if (s.warm)
            warm.push_back(&s);
    }
    if (warm.size() < 3) {
        fail(QStringLiteral("only %1 samples after warm-up: no trend to judge").arg(warm.size()));
        return;
    }
    // Least squares through (seconds, RSS).
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample* s : warm) {
        sx += s->seconds;
        sy += double(s->rssKiB);
        sxx += s->seconds * s->seconds;
        sxy += s->seconds * double(s->rssKiB);
    }
    const double n = double(warm.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    const double first = warm.front()->seconds;
    const double last = warm.back()->seconds;
    const double from = intercept + slope * first;
    const double growth = slope * (last - first);
    const double percent = 100.0 * growth / from;
    std::printf("RSS after warm-up: fitted %.1f MiB at %.0f s, %+.2f MiB by %.0f s (%+.2f %%, %+.1f KiB/min)\n",
                from / 1024.0, first, growth / 1024.0, last, percent, slope * 60.0);
    if (!m_o.rssLimitPercent)
        std::printf("(the RSS trend is not judged in this run)\n");
    else if (percent > *m_o.rssLimitPercent)
        fail(QStringLiteral("RSS grew %1 % after warm-up (limit %2 %)")
                 .arg(percent, 0, 'f', 2)
                 .arg(*m_o.rssLimitPercent));
}

void Soak::checkErrorLog()
{
    QFile log(core::errorLogPath());
    if (!log.exists()) {
        std::printf("error log: empty\n");
        return;
    }
    if (!log.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read the error log %1").arg(log.fileName()));
        return;
    }
    const QString text = QString::fromUtf8(log.readAll()).trimmed();
    if (text.isEmpty()) {
        std::printf("error log: empty\n");
        return;
    }
    // Entries are a time stamp line, the message and an empty line.
    const QStringList entries = text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    int unexpected = 0;
    for (const QString& entry : entries) {
        const QString message = entry.section(QLatin1Char('\n'), 1).trimmed();
        ++unexpected;
        if (unexpected <= 10)
            fail(QStringLiteral("error log: %1").arg(message.left(600)));
    }
    std::printf("error log: %lld entries\n", static_cast<long long>(entries.size()));
}

void Soak::printTable() const
{
    std::printf("\n%8s %5s %5s %9s %9s %5s %8s %6s %6s %6s %6s %6s\n", "time s", "tabs", "conn", "RSS MiB",
                "heap MiB", "fds", "threads", "CPU %", "drops", "reconn", "churn", "xfers");
    for (const Sample& s : m_samples) {
        std::printf("%8.0f %5d %5d %9.1f %9.1f %5d %8d %6.1f %6d %6d %6d %6d%s\n", s.seconds, s.tabs, s.connected,
                    s.rssKiB / 1024.0, s.heapKiB / 1024.0, s.fds, s.threads, s.cpuPercent, s.drops, s.reconnects,
                    s.churned, s.transfers, s.warm ? "" : "  (warm-up)");
    }
    std::printf("(heap: bytes in use from malloc; CPU %%: this process's user + system time over the interval, as a "
                "share of one core; drops … xfers: totals so far)\n\n");
}

void Soak::finish()
{
    m_tick.stop();
    printTable();
    std::printf("drops %d, reconnects %d, tabs closed and reopened %d, transfers (up and back) %d, typed echoes "
                "answered %d, tunnel greetings %d, host key questions %d\n",
                m_drops, m_reconnects, m_churned, m_transfers, m_typedOk, m_tunnelOk, m_hostKeyQuestions);
    if (!m_samples.empty())
        checkRss();
    // With the same tabs open, nothing may be left over from the ones closed,
    // dropped and reconnected; with none open, near where it began (the
    // program keeps a few threads and files of its own once used).
    constexpr int kSlackFds = 4;
    constexpr int kSlackThreads = 4;
    if (m_warmLevel && m_endLevel) {
        std::printf("fds: %d before the first tab, %d after warm-up, %d at the end, %d with every tab closed\n",
                    m_baseFds, m_warmLevel->first, m_endLevel->first, m_closedFds);
        std::printf("threads: %d before the first tab, %d after warm-up, %d at the end, %d with every tab closed\n",
                    m_baseThreads, m_warmLevel->second, m_endLevel->second, m_closedThreads);
        if (m_endLevel->first > m_warmLevel->first)
            fail(QStringLiteral("%1 more fds at the end than after warm-up").arg(m_endLevel->first - m_warmLevel->first));
        if (m_endLevel->second > m_warmLevel->second)
            fail(QStringLiteral("%1 more threads at the end than after warm-up")
                     .arg(m_endLevel->second - m_warmLevel->second));
        if (m_closedFds > m_baseFds + kSlackFds)
            fail(QStringLiteral("%1 fds with every tab closed, %2 before the first").arg(m_closedFds).arg(m_baseFds));
        if (m_closedThreads > m_baseThreads + kSlackThreads)
            fail(QStringLiteral("%1 threads with every tab closed, %2 before the first")
                     .arg(m_closedThreads)
                     .arg(m_baseThreads));
    }
    checkErrorLog();
    if (m_failures.isEmpty())
        std::printf("soak: passed\n");
    else
        std::printf("soak: FAILED (%lld problems; the first: %s)\n", static_cast<long long>(m_failures.size()),
                    qPrintable(m_failures.first()));
    QCoreApplication::exit(result());
}

} // namespace

int main(int argc, char** argv)
{
    view::GuardedApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orvane"));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    bool shortRun = false;
    int minutes = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& k = args.at(i);
        if (k == QLatin1String("--short")) {
            shortRun = true;
            continue;
        }
        if (i + 1 >= args.size())
            break;
        const QString& v = args.at(++i);
        if (k == QLatin1String("--user")) o.user = v;
        else if (k == QLatin1String("--key")) o.key = v;
        else if (k == QLatin1String("--peer")) o.peers.append({quint16(v.section(QLatin1Char(':'), 0, 0).toUInt()),
                                                               v.section(QLatin1Char(':'), 1, 1).toLongLong()});
        else if (k == QLatin1String("--upload")) o.upload = v;
        else if (k == QLatin1String("--remote-tag")) o.remoteTag = v;
        else if (k == QLatin1String("--screenshot")) o.screenshot = v;
        else if (k == QLatin1String("--minutes")) minutes = v.toInt();
        else if (k == QLatin1String("--tabs")) o.tabs = v.toInt();
        else if (k == QLatin1String("--seed")) o.seed = v.toUInt();
        else if (k == QLatin1String("--rss-limit"))
            o.rssLimitPercent = v == QLatin1String("off") ? std::nullopt : std::optional<double>(v.toDouble());
    }
    if (o.user.isEmpty() || o.key.isEmpty() || o.peers.size() != 3 || o.upload.isEmpty() || o.remoteTag.isEmpty()
        || o.tabs < 4) {
        std::fprintf(stderr, "usage: soak_bench --user U --key FILE --peer PORT:PID --peer PORT:PID --peer PORT:PID "
                             "--upload FILE --remote-tag NAME [--short] [--minutes M] [--tabs N] [--seed S] "
                             "[--screenshot PNG] [--rss-limit PERCENT|off]\n");
        return 2;
    }
    if (shortRun) {
        // Two minutes for the suite: everything happens, only more often.
        o.duration = 120;
        o.warmUp = 30;
        o.sample = 10;
        o.dropEvery = 8;
        o.churnEvery = 10;
        o.tunnelEvery = 5;
        o.switchEvery = 3;
    }
    if (minutes > 0)
        o.duration = minutes * 60;

    core::installToolkitErrorHook();
    core::installRuntimeErrorHook();
    std::unique_ptr<view::MainWindow> window = bench::startApplication(true);
    int code = 1;
    {
        Soak soak(o, window.get());
        if (!soak.prepare())
            return 1;
        std::printf("soak: %d tabs, %d s (warm-up %d s, a sample every %d s), seed %u\n", o.tabs, o.duration,
                    o.warmUp, o.sample, o.seed);
        QTimer::singleShot(0, &soak, [&soak] { soak.start(); });
        code = app.exec();
        if (code == 0)
            code = soak.result();
    }
    // As the program ends: the window, then the services, while the
    // application still delivers the events that stop the connections' threads.
    window.reset();
    platform::Registry::instance().shutdown();
    return code;
}
