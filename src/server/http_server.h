#pragma once

#include <memory>

namespace orvane::server {

class Database;
class Mailer;
struct Options;

/// The HTTP front: Boost.Beast over Asio, a few I/O threads for every
/// connection and event stream (no thread per connection), keep-alive,
/// header and body limits, https when a certificate is given. Blocking
/// work (the database, mail) runs on a small pool of workers and password
/// hashing on another, never on an I/O thread.
///
/// SIGTERM or SIGINT stops it: no new connections, requests in flight are
/// answered, idle connections and assistant streams are closed, then `run`
/// returns (after 30 s at the latest).
class HttpServer {
public:
    HttpServer(const Options& options, Database& db, Mailer& mailer);
    ~HttpServer();

    /// Binds, prints "listening on URL", serves until stopped; the exit code.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orvane::server
