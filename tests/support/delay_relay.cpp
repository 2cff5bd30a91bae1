// A TCP relay on loopback that holds every byte for half a round trip in
// each direction: a far-away server on this machine, for the long-link tests
// and the SFTP benchmark (a program of its own, not part of the support
// library). It reads eagerly, so the link has the delay but no bandwidth
// limit of its own unless --rate gives one (bytes per second in each
// direction: a slow line, for tests that must act while a transfer runs);
// each direction is queued by itself (the two never wait for each other).
//
//   delay_relay --to PORT --rtt-ms MS [--rate BYTES_PER_SECOND] [--listen PORT]
//
// Prints "port=N" once it listens on 127.0.0.1, then relays every
// connection until it is killed. Plain POSIX, no Qt, so it costs the
// clients it carries as little as it can.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes one direction may hold before the relay stops reading it; far above
// any bandwidth-delay product measured here, so it never sets the pace.
constexpr size_t kMaxHeld = 512u * 1024 * 1024;
constexpr size_t kReadSize = 256 * 1024;
// What a rate-limited direction may send at once after a pause.
constexpr double kBurst = 64 * 1024;

struct Piece {
    Clock::time_point due;
    std::vector<char> bytes;
    size_t sent = 0;
};

struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Piece> queue;
    size_t held = 0;
    bool fromEnded = false;  // end of stream read; shut the far side once drained
    bool shutDown = false;
    // The rate limit's bucket: bytes it may send now, and when it was filled.
    double allowance = kBurst;
    Clock::time_point filled = Clock::now();
};

// Bytes per second each direction may carry; 0 is no limit.
double rate = 0;

// How much `d` may send now under the rate limit.
size_t sendable(Direction& d, Clock::time_point now)
{
    if (rate <= 0)
        return SIZE_MAX;
    d.allowance = std::min(kBurst, d.allowance + rate * std::chrono::duration<double>(now - d.filled).count());
    d.filled = now;
    return d.allowance < 1 ? 0 : size_t(d.allowance);
}

struct Link {
    Direction up;    // client → server
    Direction down;  // server → client
    bool closed = false;
};

int fail(const char* what)
{
    std::perror(what);
    return 1;
}

void noDelay(int fd)
{
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    noDelay(fd);
    return fd;
}

// Reads what `d.from` has, stamped with the time it may leave.
bool readInto(Direction& d, Clock::duration delay)
{
    while (!d.fromEnded && d.held < kMaxHeld) {
        Piece piece;
        piece.bytes.resize(kReadSize);
        const ssize_t n = read(d.from, piece.bytes.data(), piece.bytes.size());
        if (n > 0) {
            piece.bytes.resize(size_t(n));
            piece.due = Clock::now() + delay;
            d.held += size_t(n);
            d.queue.push_back(std::move(piece));
            continue;
        }
        if (n == 0) {
            d.fromEnded = true;
            break;
        }
        if (errno == EAGAIN || errno == EINTR)
            break;
        return false;
    }
    return true;
}

// Writes what is due; returns false when the far side is gone.
bool writeDue(Direction& d, Clock::time_point now)
{
    while (!d.queue.empty() && d.queue.front().due <= now) {
        Piece& piece = d.queue.front();
        const size_t budget = sendable(d, now);
        if (budget == 0)
            return true;
        // MSG_NOSIGNAL: a side that has gone away ends its link, not the relay.
        const ssize_t n = send(d.to, piece.bytes.data() + piece.sent, std::min(budget, piece.bytes.size() - piece.sent),
                               MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        if (rate > 0)
            d.allowance -= double(n);
        piece.sent += size_t(n);
        if (piece.sent < piece.bytes.size())
            return true;
        d.held -= piece.bytes.size();
        d.queue.pop_front();
    }
    if (d.queue.empty() && d.fromEnded && !d.shutDown) {
        shutdown(d.to, SHUT_WR);
        d.shutDown = true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int listenPort = 0;
    int targetPort = 0;
    int rttMs = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--listen")
            listenPort = std::atoi(argv[i + 1]);
        else if (option == "--to")
            targetPort = std::atoi(argv[i + 1]);
        else if (option == "--rtt-ms")
            rttMs = std::atoi(argv[i + 1]);
        else if (option == "--rate")
            rate = std::atof(argv[i + 1]);
    }
    if (targetPort <= 0 || rttMs < 0) {
        std::fprintf(stderr, "usage: delay_relay --to PORT --rtt-ms MS [--rate BYTES_PER_SECOND] [--listen PORT]\n");
        return 2;
    }
    const Clock::duration oneWay = std::chrono::microseconds(rttMs * 500);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(listenPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0)
        return fail("delay_relay: listen");
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("port=%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    const int poller = epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);

    std::unordered_map<int, std::shared_ptr<Link>> links;  // by either socket
    const auto watch = [&](int fd) {
        epoll_event e{};
        // Level-triggered reads; writes are retried on every pass, so a
        // blocked write is picked up again by the next wake-up.
        e.events = EPOLLIN | EPOLLOUT | EPOLLET;
        e.data.fd = fd;
        epoll_ctl(poller, EPOLL_CTL_ADD, fd, &e);
    };
    const auto drop = [&](const std::shared_ptr<Link>& link) {
        if (link->closed)
            return;
        link->closed = true;
        links.erase(link->up.from);
        links.erase(link->down.from);
        close(link->up.from);
        close(link->down.from);
    };

    std::vector<epoll_event> events(64);
    for (;;) {
        // Sleep until the earliest piece is due.
        int timeoutMs = -1;
        const auto now = Clock::now();
        for (const auto& [fd, link] : links) {
            for (const Direction* d : {&link->up, &link->down}) {
                if (d->queue.empty())
                    continue;
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(d->queue.front().due - now);
                // A rate-limited direction is looked at again soon: its bucket fills meanwhile.
                const int ms = rate > 0 ? 2 : int(std::max<long long>(0, wait.count()) + 1);
                timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
            }
        }
        const int ready = epoll_wait(poller, events.data(), int(events.size()), timeoutMs);
        for (int i = 0; i < ready; ++i) {
            const int fd = events[size_t(i)].data.fd;
            if (fd == listener) {
                const int client = accept(listener, nullptr, nullptr);
                if (client < 0)
                    continue;
                const int server = connectTo(targetPort);
                if (server < 0) {
                    close(client);
                    continue;
                }
                noDelay(client);
                auto link = std::make_shared<Link>();
                link->up.from = client;
                link->up.to = server;
                link->down.from = server;
                link->down.to = client;
                links[client] = link;
                links[server] = link;
                watch(client);
                watch(server);
            }
        }
        // Every link is read and written on every pass: there are few of them.
        std::vector<std::shared_ptr<Link>> all;
        for (const auto& [fd, link] : links) {
            if (fd == link->up.from)
                all.push_back(link);
        }
        const auto passTime = Clock::now();
        for (const auto& link : all) {
            bool ok = readInto(link->up, oneWay) && readInto(link->down, oneWay);
            ok = ok && writeDue(link->up, passTime) && writeDue(link->down, passTime);
            const bool finished = link->up.shutDown && link->down.shutDown;
            if (!ok || finished)
                drop(link);
        }
    }
}
