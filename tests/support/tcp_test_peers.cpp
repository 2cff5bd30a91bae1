/*
 * Blocking sockets on loopback for tests: a server that gives each connection its own thread, and
 * client helpers to connect, send and read. The server's constructor binds and starts the accept
 * thread; its destructor ends that thread first, then joins the connection threads. Reads to the
 * end stop when the other side shuts down its writing, so each exchange depends on both sides
 * doing so.
 */
#include "support/tcp_test_peers.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::test {

namespace {
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
} // namespace

ThreadedTcpServer::ThreadedTcpServer(Handler handler, quint16 port) : m_handler(std::move(handler))
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address = loopback(port);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_fd, 256) != 0) {
        ::close(m_fd);
        // listening() tests for -1. No accept thread exists yet, so the destructor finds nothing
        // to join or close.
        m_fd = -1;
        return;
    }
    // With port 0 the kernel chose the number, so it is read back from the socket.
    socklen_t length = sizeof(address);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

ThreadedTcpServer::~ThreadedTcpServer()
{
    m_stopping = true;
    // Shutting the listening socket down wakes the accept4() that the accept thread blocks in. The
    // descriptor is closed only after the join, so its number cannot be reused while that thread
    // still uses it.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    if (m_fd >= 0)
        ::close(m_fd);
    // The accept thread has ended, so the list no longer grows. Each join waits for a handler to
    // return; one still reading from an open client would block here.
    std::lock_guard lock(m_mutex);
    for (std::thread& connection : m_connections)
        connection.join();
}

void ThreadedTcpServer::acceptLoop()
{
    while (!m_stopping) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        ++m_accepted;
        std::lock_guard lock(m_mutex);
        // The connection thread owns `fd` and closes it once the handler returns, so a handler
        // must not close it itself.
        m_connections.emplace_back([this, fd] {
            m_handler(fd);
            ::close(fd);
        });
    }
}

ThreadedTcpServer::Handler ThreadedTcpServer::echo()
{
    return [](int fd) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::recv(fd, buffer, sizeof(buffer), 0);
            if (count <= 0)
                break;
            // fromRawData() wraps the buffer without a copy, which works because sendAll() is done
            // with it before the next recv() overwrites it.
            if (!tcp::sendAll(fd, QByteArray::fromRawData(buffer, count)))
                return;
        }
        ::shutdown(fd, SHUT_WR);
    };
}

namespace tcp {

int connectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. send() may take only part of the data, so the next
        // round starts at `sent`.
        const ssize_t count = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

QByteArray readToEnd(int fd, bool* ok)
{
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof(buffer), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            if (ok)
                *ok = false;
            return data;
        }
        if (count == 0)
            break;
        data.append(buffer, count);
    }
    if (ok)
        *ok = true;
    return data;
}

QByteArray readExactly(int fd, qsizetype size)
{
    QByteArray data;
    char buffer[64 * 1024];
    while (data.size() < size) {
        // Asks for no more than is still missing, so later bytes stay in the socket for the next
        // read. For a size of 100000 the first call asks for 65536; if it gets them all, the
        // second asks for 34464.
        const ssize_t count = ::recv(fd, buffer, size_t(std::min<qsizetype>(sizeof(buffer), size - data.size())), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        data.append(buffer, count);
    }
    return data;
}

void shutdownWrite(int fd)
{
    ::shutdown(fd, SHUT_WR);
}

void close(int fd)
{
    ::close(fd);
}

QByteArray exchange(quint16 port, const QByteArray& request)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return {};
    // Sending a large request before reading could fill the buffers in both directions and leave
    // both ends stuck.
    std::thread writer([&] {
        sendAll(fd, request);
        shutdownWrite(fd);
    });
    const QByteArray reply = readToEnd(fd);
    writer.join();
    ::close(fd);
    return reply;
}

bool refused(quint16 port)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Bound but never listened on, so the port is free again after the close, though another
    // process may take it before the caller does.
    sockaddr_in address = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace tcp

QByteArray patternBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The same seed gives the same sequence, so a test can build the expected bytes again instead
    // of keeping them.
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}

} // namespace orvane::test
