// The status bar and the monitor view: which entries show, the figures
// they show for a session's monitor, and the kill path of the process
// table against a real sshd.
#include "core/i18n/messages.h"
#include "core/session/monitor/session_monitor.h"
#include "core/session/term_model.h"
#include "support/busy_process.h"
#include "support/connected_session.h"
#include "support/wait_until.h"
#include "view/common/widget/breathing_icon.h"
#include "view/desktop/term/monitor/all_processes_dialog.h"
#include "view/desktop/term/monitor/cpu_info_widget.h"
#include "view/desktop/term/monitor/cpu_usage_history_chart.h"
#include "view/desktop/term/monitor/monitor_wiring.h"
#include "view/desktop/term/monitor/process_details_sheet.h"
#include "view/desktop/term/monitor/process_monitor_table.h"
#include "view/desktop/term/monitor/process_table_model.h"
#include "view/desktop/term/monitor/status_bar_entries.h"
#include "view/desktop/term/monitor/storage_info_card.h"
#include "view/desktop/term/monitor/supervisory_control.h"

#include <QApplication>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::view;

namespace {

// A session that is never connected: its monitor's figures are set by hand.
std::unique_ptr<core::TermModel> idleSession()
{
    core::HostModel host;
    host.id = QStringLiteral("h");
    host.username = QStringLiteral("deploy");
    host.ipAddress = QStringLiteral("127.0.0.1");
    return std::make_unique<core::TermModel>(host, QStringLiteral("k&&h"), core::TermModel::Environment{});
}

// Sets CPU, memory and network figures but no disks, so tests can check the storage parts empty or
// fill them separately.
void fillFigures(core::SessionMonitor& m)
{
    core::CpuGroup group;
    // The last number, 3.5, is what the CPU labels show; the first, 2.0, is the user share that
    // fills the CPU bar.
    group.avg = {QStringLiteral("avg"), 2.0, 1.0, 96.0, 3.5};
    group.cores = {{QStringLiteral("cpu0"), 2.0, 1.0, 96.0, 3.5}};
    m.cpuGroup.set(group);
    m.cpuHistory.set(core::appendCpuHistory({}, group, 1700000000));
    core::MemoryModel memory;
    // 1500000 of 2000000 gives the 75% expected by the tests. The amounts are in KB: 1500000 /
    // 1024 / 1024 is 1.43 GB.
    memory.total = 2000000;
    memory.used = 1500000;
    m.memoryInfo.set(memory);
    core::NetworkStatModel network;
    // In each inner pair the download rate comes first and the upload rate second. The two
    // interfaces have different rates, so the texts reveal which one is shown.
    network.networkStat = {{QStringLiteral("eth0"), 10, 10, {{1536.7, 0}}}, {QStringLiteral("eth1"), 1, 1, {{5, 2048}}}};
    m.networkInfo.set(network);
}

} // namespace

TEST(SupervisoryControl, ShowsOnlyRegisteredEntriesInTheBarsOrder)
{
    wireMonitor();
    auto session = idleSession();
    // The registered action hands out a pointer to this value, so it has to outlive the bars that
    // watch it.
    platform::Observable<bool> recording{false};
    StatusBarEntries::registerAction(StatusBarEntry::Recording, {[](core::TermModel*, QWidget*) {},
                                                                 [&recording](core::TermModel*) { return &recording; }, {}});
    StatusBarEntries::registerAction(StatusBarEntry::Tunnels, {[](core::TermModel*, QWidget*) {}, {}, {}});
    {
        // The inner block ends this bar before the two actions are withdrawn below.
        SupervisoryControl bar(session.get());
        // Recording was registered before the tunnels but stands last, while the tunnels come
        // second: the bar has its own order and ignores that of registration.
        EXPECT_EQ(bar.entryLabels(), (QStringList{QStringLiteral("批执行"), QStringLiteral("隧道"), QStringLiteral("快捷键"),
                                                  QStringLiteral("重连"), QStringLiteral("命令"), QStringLiteral("录制")}));
        // Each entry is found by an object name made of "entry:" and its label.
        auto* icon = bar.findChild<QWidget*>(QStringLiteral("entry:录制"))->findChild<BreathingIcon*>();
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->isActive());
        // The icon follows the observable by itself, with no click and no rebuilding of the bar.
        recording.set(true);
        EXPECT_TRUE(icon->isActive());
    }
    // An entry whose action is taken away is not shown.
    StatusBarEntries::registerAction(StatusBarEntry::Recording, {});
    StatusBarEntries::registerAction(StatusBarEntry::Tunnels, {});
    // The registry is static, so a newly built bar is enough to show what remains in it.
    SupervisoryControl bar(session.get());
    EXPECT_FALSE(bar.entryLabels().contains(QStringLiteral("录制")));
    EXPECT_FALSE(bar.entryLabels().contains(QStringLiteral("隧道")));
}

TEST(SupervisoryControl, FiguresBeforeAndAfterTheFirstReadings)
{
    auto session = idleSession();
    core::SessionMonitor& m = *session->monitor();
    SupervisoryControl bar(session.get());
    EXPECT_EQ(bar.cpuText(), QStringLiteral("CPU: -"));
    EXPECT_EQ(bar.memoryText(), QStringLiteral("内存: 0% "));
    EXPECT_EQ(bar.diskText(), QStringLiteral("文件管理: -"));
    EXPECT_EQ(bar.uploadText(), QStringLiteral("0 B/s"));
    EXPECT_EQ(bar.downloadText(), QStringLiteral("0 B/s"));

    fillFigures(m);
    core::FileSystemData disks;
    disks.fsSize = {{QStringLiteral("/dev/vda"), QStringLiteral("ext4"), 1000, 850, 100, QStringLiteral("90%"), QStringLiteral("/")}};
    m.fileSystemData.set(disks);
    EXPECT_EQ(bar.cpuText(), QStringLiteral("CPU: 3.5%"));
    EXPECT_EQ(bar.memoryText(), QStringLiteral("内存: 75% "));
    EXPECT_EQ(bar.diskText(), QStringLiteral("文件管理: 90%"));
    EXPECT_EQ(bar.downloadText(), QStringLiteral("1.50 KB/s"));
    EXPECT_EQ(bar.uploadText(), QStringLiteral("0 B/s"));
    m.selectedInterface.set(QStringLiteral("eth1"));
    EXPECT_EQ(bar.uploadText(), QStringLiteral("2.00 KB/s"));
    m.selectedInterface.set(QStringLiteral("gone0")); // no longer present: the first is shown
    EXPECT_EQ(bar.downloadText(), QStringLiteral("1.50 KB/s"));
}

TEST(CpuInfoWidget, ItsFirstRowStaysClearOfTheWindowsCaptionButtons)
{
    auto session = idleSession();
    CpuInfoWidget view(session.get());
    view.resize(350, 800);
    view.show();
    QApplication::processEvents();
    QLabel* user = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("用户"))
            user = label;
    }
    ASSERT_TRUE(user);
    EXPECT_GE(user->mapTo(&view, QPoint(0, 0)).y(), 30) << "the caption buttons are 30 px tall";
}

TEST(CpuInfoWidget, BarsChartAndDetailsFollowTheFigures)
{
    auto session = idleSession();
    core::SessionMonitor& m = *session->monitor();
    CpuInfoWidget view(session.get());
    // Before a reading this label shows 0.0%, unlike the status bar, which shows a dash.
    EXPECT_EQ(view.cpuBarLabel(), QStringLiteral("CPU:0.0%"));
    EXPECT_EQ(view.memoryBarFill(), 0);
    EXPECT_FALSE(view.storageCard()->hasStorage());
    EXPECT_FALSE(view.showCpuDetails());

    fillFigures(m);
    EXPECT_EQ(view.cpuBarLabel(), QStringLiteral("CPU:3.5%"));
    EXPECT_DOUBLE_EQ(view.cpuBarFill(), 0.02); // the user share fills the bar
    // The amount is the used memory and not the total, which would read 1.91 GB.
    EXPECT_EQ(view.memoryBarLabel(), QStringLiteral("已使用:75%/1.43 GB"));
    // Fills are fractions from 0 to 1, while the labels give percentages.
    EXPECT_DOUBLE_EQ(view.memoryBarFill(), 0.75);
    EXPECT_EQ(view.chart()->history().size(), 2);
    // One reading spans a second, never an empty range.
    const auto [low, high] = view.chart()->timeSpan();
    EXPECT_LT(low, high);
    // A line's colour depends on its name, so a core keeps its colour from one call to the next.
    EXPECT_EQ(CpuUsageHistoryChart::lineColor(QStringLiteral("cpu7")), CpuUsageHistoryChart::lineColor(QStringLiteral("cpu7")));
    view.setShowCpuDetails(true);
    EXPECT_TRUE(view.showCpuDetails());
}

TEST(ProcessMonitorTable, RowsShowMemoryStateAndShares)
{
    auto session = idleSession();
    core::TopProcesses processes;
    core::TopProcess sleeping;
    sleeping.pid = 10;
    sleeping.name = QStringLiteral("sshd");
    sleeping.cpu = 85;
    sleeping.mem = 1.5;
    sleeping.memUsage = 2048;
    sleeping.state = QStringLiteral("S");
    // A copy with two optional values removed: the rows differ only in what is missing, which
    // isolates the fallback texts.
    core::TopProcess unknown = sleeping;
    unknown.memUsage.reset();
    unknown.state.reset();
    processes.topProcesses = {sleeping, unknown};
    session->monitor()->topProcesses.set(processes);
    ProcessMonitorTable table(session->monitor());
    const ProcessTableModel* model = table.model();
    ASSERT_EQ(model->rowCount(), 2);
    // 2048 KB is shown as 2.0M. The second row has no such amount and falls back to its share of
    // memory, 1.5%.
    EXPECT_EQ(model->index(0, ProcessTableModel::Memory).data().toString(), QStringLiteral("2.0M"));
    EXPECT_EQ(model->index(1, ProcessTableModel::Memory).data().toString(), QStringLiteral("1.5%"));
    EXPECT_EQ(model->index(0, ProcessTableModel::State).data().toString(), QStringLiteral("S"));
    EXPECT_EQ(model->index(1, ProcessTableModel::State).data().toString(), QStringLiteral("未知"));
    EXPECT_EQ(model->index(0, ProcessTableModel::Cpu).data(Qt::ForegroundRole).value<QColor>(), QColor(0xE5, 0x39, 0x35));
}

// The whole kill path of the panel: the busy process started here shows in
// the table, its row opens the details, "强制停止" kills it.
TEST(ProcessMonitorTable, AProcessShownIsKilledThroughTheDetailsSheet)
{
    test::SshPeer peer;
    ORVANE_START_PEER(peer);
    test::BusyProcess burner;
    test::ConnectedSession s(peer);
    QWidget window;
    window.resize(900, 700);
    CpuInfoWidget view(s.model.get(), &window);
    window.show();
    ProcessTableModel* model = view.processTable()->model();
    // Looks the process up by pid on every call, because a refresh can move or drop rows and a
    // remembered number would go stale. It gives -1 when the process is not listed.
    auto rowOf = [&]() -> int {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->process(row).pid == burner.pid())
                return row;
        }
        return -1;
    };
    // The row appears only once the session has delivered a reading that includes the process,
    // hence the long limit.
    ASSERT_TRUE(test::waitUntil([&] { return rowOf() >= 0; }, 40000)) << "the busy process never reached the table";
    EXPECT_EQ(model->index(rowOf(), ProcessTableModel::Name).data().toString(), test::BusyProcess::name());

    view.processTable()->showProcessDetails(rowOf());
    auto* sheet = window.findChild<ProcessDetailsSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->allInfoText().startsWith(QStringLiteral("进程详情: ") + test::BusyProcess::name() + QLatin1Char('\n')));
    // Stays empty until the signal arrives, which keeps "not finished yet" apart from "finished
    // but failed".
    std::optional<bool> killed;
    QObject::connect(sheet, &ProcessDetailsSheet::killFinished, [&](bool k, const QString&) { killed = k; });
    sheet->confirmKillProcess();
    QPushButton* force = nullptr;
    // The confirmation is looked for among the visible top-level windows by the button's object
    // name, so a hidden window that has such a button is passed over.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* button = top->findChild<QPushButton*>(QStringLiteral("forceStop")); button && top->isVisible())
            force = button;
    }
    ASSERT_TRUE(force);
    force->click();
    ASSERT_TRUE(test::waitUntil([&] { return killed.has_value(); }));
    EXPECT_TRUE(*killed);
    // The signal reports what the panel believes; this checks that the process itself has ended.
    // The last wait then needs a later reading to remove the row.
    EXPECT_TRUE(burner.waitForEnd(10000));
    EXPECT_TRUE(test::waitUntil([&] { return rowOf() < 0; }, 20000));
}

TEST(CpuUsageHistoryChart, ABusyHostFillsThePlotAndAnIdleOneLeavesItEmpty)
{
    // How much of the plot's middle band differs from an idle host's chart.
    auto drawn = [](double usage) {
        CpuUsageHistoryChart chart;
        chart.resize(320, 140);
        chart.show();
        core::CpuHistory history;
        core::CpuSeries avg;
        avg.key = QStringLiteral("avg");
        for (qint64 t = 100; t < 110; ++t)
            avg.points.append({t, usage});
        history.append(avg);
        chart.setHistory(history);
        QTest::qWait(400); // the series animation ends
        return chart.grab().toImage();
    };
    const QImage idle = drawn(0);
    for (const double usage : {100.0, 60.0}) {
        SCOPED_TRACE(usage);
        const QImage busy = drawn(usage);
        ASSERT_EQ(busy.size(), idle.size());
        int differing = 0;
        int total = 0;
        // The band between 20 % and 35 % usage, well inside the plot.
        for (int y = busy.height() * 62 / 100; y < busy.height() * 72 / 100; ++y) {
            for (int x = busy.width() / 5; x < busy.width() * 4 / 5; ++x) {
                const QColor a = busy.pixelColor(x, y), b = idle.pixelColor(x, y);
                differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
                ++total;
            }
        }
        EXPECT_GT(differing, total * 9 / 10) << differing << " of " << total;
    }
}

TEST(SupervisoryControl, ANarrowBarShowsItsEntriesAsIconsAndNeverOverlapsItself)
{
    wireMonitor();
    for (StatusBarEntry entry : StatusBarEntries::all()) {
        if (!StatusBarEntries::action(entry))
            StatusBarEntries::registerAction(entry, {[](core::TermModel*, QWidget*) {}, {}, {}});
    }
    auto session = idleSession();
    fillFigures(*session->monitor());
    SupervisoryControl bar(session.get());
    bar.show();
    for (const int width : {1800, 1280, 1000}) {
        SCOPED_TRACE(width);
        bar.resize(width, 28);
        QApplication::processEvents();
        if (width == 1800) {
            EXPECT_FALSE(bar.compact()) << "labels where they fit";
        } else if (width == 1000) {
            EXPECT_TRUE(bar.compact()) << "icons only where the labels do not fit";
        }
        // Every part of the bar has the room it needs, side by side.
        QList<QWidget*> parts;
        for (QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                parts << child;
        }
        std::sort(parts.begin(), parts.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_GE(parts.at(i)->width(), parts.at(i)->minimumSizeHint().width()) << parts.at(i)->objectName().toStdString();
            if (i > 0) {
                EXPECT_LE(parts.at(i - 1)->geometry().right(), parts.at(i)->x()) << parts.at(i)->objectName().toStdString();
            }
        }
        EXPECT_LE(parts.last()->geometry().right(), width);
    }
    StatusBarEntries::registerAction(StatusBarEntry::Recording, {});
    StatusBarEntries::registerAction(StatusBarEntry::Tunnels, {});
    StatusBarEntries::registerAction(StatusBarEntry::Highlight, {});
    StatusBarEntries::registerAction(StatusBarEntry::Editor, {});
    StatusBarEntries::registerAction(StatusBarEntry::Assistant, {});
}

// An idle process never reaches the top 8: "全部进程" lists every one, the
// search finds it, its row opens the details from which it can be killed.
TEST(ProcessMonitorTable, AnIdleProcessIsFoundInTheListOfAllAndOpensItsDetails)
{
    test::SshPeer peer;
    ORVANE_START_PEER(peer);
    test::ConnectedSession s(peer);
    // An idle process of the test user's, with a name of its own.
    const QString name = QStringLiteral("orvidle%1").arg(QCoreApplication::applicationPid());
    bool started = false;
    s.model->exec(QStringLiteral("cp /bin/sleep /tmp/%1 && (nohup /tmp/%1 300 >/dev/null 2>&1 &) ; echo ok").arg(name),
                  [&](const QString&, const QString&) { started = true; });
    ASSERT_TRUE(test::waitUntil([&] { return started; }, 20000));
    // The monitor reads the host by now.
    ASSERT_TRUE(test::waitUntil([&] { return !s.monitor().topProcesses.value().topProcesses.isEmpty(); }, 30000));
    QWidget window;
    window.resize(900, 700);
    CpuInfoWidget view(s.model.get(), &window);
    window.show();
    ASSERT_TRUE(view.processTable()->allButton());
    view.processTable()->allButton()->click();
    auto* dialog = window.findChild<AllProcessesDialog*>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(test::waitUntil([&] { return dialog->statusText().startsWith(QStringLiteral("共 ")); }, 30000))
        << dialog->statusText().toStdString();
    EXPECT_GT(dialog->shownRows(), 8) << "more than the bar's top 8";
    QTest::keyClicks(dialog->searchField(), name);
    ASSERT_EQ(dialog->shownRows(), 1);
    EXPECT_EQ(dialog->table()->model()->index(0, ProcessTableModel::Name).data().toString(), name);
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    EXPECT_TRUE(dialog->table()->hasFocus());
    dialog->showDetails(0);
    auto* sheet = window.findChild<ProcessDetailsSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->process().name, name);
    std::optional<bool> killed;
    QObject::connect(sheet, &ProcessDetailsSheet::killFinished, [&](bool k, const QString&) { killed = k; });
    sheet->killProcess();
    ASSERT_TRUE(test::waitUntil([&] { return killed.has_value(); }, 20000));
    EXPECT_TRUE(*killed);
    // Gone from the list read again (once the host has reaped it).
    EXPECT_TRUE(test::waitUntil([&] {
        if (!dialog->statusText().startsWith(QStringLiteral("共 ")))
            return false;
        if (dialog->shownRows() == 0)
            return true;
        dialog->reload();
        return false;
    }, 20000));
    QFile::remove(QStringLiteral("/tmp/") + name);
}

TEST(CpuInfoWidget, TheUptimeReadsInTheInterfacesLanguageWhateverItWasWhenRead)
{
    auto session = idleSession();
    core::SessionMonitor& m = *session->monitor();
    auto shows = [](const QWidget& view, const QString& text) {
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    };
    m.runTimeSeconds.set(120);  // read while the interface was Chinese
    {
        CpuInfoWidget view(session.get());
        EXPECT_TRUE(shows(view, QStringLiteral("不满一个小时")));
    }
    core::Messages::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The terminal page builds its panel again when the language changes.
    CpuInfoWidget english(session.get());
    EXPECT_TRUE(shows(english, QStringLiteral("Less than an hour")));
    m.runTimeSeconds.set(2 * 86400 + 3 * 3600);
    EXPECT_TRUE(shows(english, QStringLiteral("2 d 3 h")));
    core::Messages::instance().setLocale(QLocale(QLocale::Chinese, QLocale::China));
}
