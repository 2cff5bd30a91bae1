// The hosts list with a large catalogue, as a user drives it: Orvane's
// services and main window over the store in the current folder (filled by
// hosts_list_bench.sh through `orvane-cli store import`), on the display
// (run it under Xvfb).
//
//  - a search typed key by key: time from the key to the repainted list;
//  - scrolling the whole list a page at a time: time of each frame.
//
//   hosts_list_bench [--search TEXT]
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/registry/registry.h"
#include "view/common/app/guarded_application.h"
#include "view/desktop/startup/app_startup.h"
#include "view/desktop/home/main_window.h"
#include "view/desktop/hosts/host_list_model.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/hosts/hosts_table_view.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

struct Figures {
    std::vector<double> ms;

    double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    long over(double limit) const { return std::count_if(ms.begin(), ms.end(), [&](double m) { return m > limit; }); }
    long slowestAt() const { return long(std::max_element(ms.begin(), ms.end()) - ms.begin()); }
};

} // namespace

int main(int argc, char** argv)
{
    view::GuardedApplication app(argc, argv);
    QString search = QStringLiteral("server-0999");
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--search")
            search = QString::fromLocal8Bit(argv[++i]);
    }
    core::HiveHelper::instance().initHive();
    core::registerRecordAdapters();
    view::startServices();
    std::unique_ptr<view::MainWindow> window = view::openMainWindow();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        std::fprintf(stderr, "hosts_list_bench: the window never showed\n");
        return 1;
    }
    auto* page = window->findChild<view::HostsPage*>();
    if (!page) {
        std::fprintf(stderr, "hosts_list_bench: no hosts list in the window\n");
        return 1;
    }
    QTest::qWait(200);
    view::HostsTableView* table = page->table();
    const int hosts = page->rows()->rowCount();

    // Each key: the text changes, the filter runs, the list repaints.
    Figures typing;
    QElapsedTimer clock;
    for (qsizetype n = 1; n <= search.size(); ++n) {
        clock.start();
        page->searchField()->setText(search.left(n));
        table->viewport()->repaint();
        typing.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const int found = page->rows()->rowCount();
    clock.start();
    page->searchField()->clear();
    table->viewport()->repaint();
    const double cleared = double(clock.nsecsElapsed()) / 1e6;
    QTest::qWait(100);

    // The whole list, a page at a time.
    Figures scrolling;
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(0);
    while (bar->value() < bar->maximum()) {
        clock.start();
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        table->viewport()->repaint();
        scrolling.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    std::printf("hosts: %d\n", hosts);
    std::printf("search \"%s\" key by key: median %.2f ms, slowest %.2f ms (%zu keys, %d rows found); "
                "clearing it: %.2f ms\n",
                qPrintable(search), typing.median(), typing.max(), typing.ms.size(), found, cleared);
    std::printf("scrolling the whole list: %zu frames, median %.2f ms, slowest %.2f ms (frame %ld), %ld over 16 ms\n",
                scrolling.ms.size(), scrolling.median(), scrolling.max(), scrolling.slowestAt(), scrolling.over(16.0));
    window.reset();
    platform::Registry::instance().shutdown();
    return 0;
}
