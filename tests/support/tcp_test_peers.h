#pragma once

#include "support/wait_until.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::test {

/// A blocking TCP server on 127.0.0.1 for tunnel tests: each accepted
/// connection runs `handler(fd)` on a thread of its own, then is closed.
/// Threads keep the test's event loop free to drive the tunnel.
class ThreadedTcpServer {
public:
    using Handler = std::function<void(int fd)>;

    /// Listens on `port` (0: any free port).
    explicit ThreadedTcpServer(Handler handler, quint16 port = 0);
    ~ThreadedTcpServer();
    ThreadedTcpServer(const ThreadedTcpServer&) = delete;
    ThreadedTcpServer& operator=(const ThreadedTcpServer&) = delete;

    bool listening() const { return m_fd >= 0; }
    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted.load(); }

    /// Sends back what it reads; at end of file it shuts its side too.
    static Handler echo();

private:
    void acceptLoop();

    Handler m_handler;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
};

/// Blocking socket helpers for test threads.
namespace tcp {
/// Connects to 127.0.0.1:`port`; -1 when refused.
int connectLoopback(quint16 port);
bool sendAll(int fd, const QByteArray& data);
/// Reads until end of file (or an error); `ok` false on an error.
QByteArray readToEnd(int fd, bool* ok = nullptr);
/// Reads exactly `size` bytes unless the stream ends first.
QByteArray readExactly(int fd, qsizetype size);
void shutdownWrite(int fd);
void close(int fd);
/// Connects, sends `request` (from a second thread, so a reply may flow
/// meanwhile), ends its side and reads the reply to the end; empty when the
/// connection was refused.
QByteArray exchange(quint16 port, const QByteArray& request);
/// True when a new connection to the port is refused (nothing listens).
bool refused(quint16 port);
/// A port nothing listens on right now.
quint16 freePort();
} // namespace tcp

/// Runs `body` on a thread while the event loop goes on (driving a tunnel,
/// say), for at most `timeoutMs` before waiting on it.
template <typename T>
T offThread(std::function<T()> body, int timeoutMs = 120000)
{
    auto future = std::async(std::launch::async, std::move(body));
    waitUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs);
    return future.get();
}

/// Distinct bytes for connection `seed`.
QByteArray patternBytes(qsizetype size, quint32 seed);

} // namespace orvane::test
