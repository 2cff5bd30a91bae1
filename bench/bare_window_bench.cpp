// A bare Qt Widgets window, started the way Orvane is, as the yardstick of
// start-up: it prints the same marks as Orvane with ORVANE_STARTUP_TRACE
// set ("orvane-startup NAME NANOSECONDS" on the monotonic clock), the last
// one once its first frame is painted. Links Qt Widgets only. Driven by
// startup_bench.sh.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

void mark(const char* name)
{
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    std::fprintf(stderr, "orvane-startup %s %lld\n", name, static_cast<long long>(now));
    std::fflush(stderr);
}

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, [] { mark("hosts-list-painted"); });
        }
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    mark("main");
    QApplication app(argc, argv);
    mark("application");
    Window window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("主机列表"), &window));
    window.resize(1280, 800);
    window.show();
    mark("window");
    return app.exec();
}
