// Load generator for orvane-server (driven by server_bench.sh): many
// concurrent clients over keep-alive connections, on a few threads
// (Boost.Beast), with latencies per kind of request.
//
//   server_load_bench load --port N --clients C --seconds S --users PREFIX --password P
//                          [--mix full|download|static] [--static-path /f] [--record FILE]
//   server_load_bench verify --port N --record FILE --password P
//   server_load_bench streams --port N --count C --pid PID

#include <utility> // before Asio: its awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <mutex>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::awaitable;
using asio::use_awaitable;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The options of the command line as text. They are filled once in main() and only read
// afterwards, so the load threads share them without a lock.
struct Args {
    // Keyed by the name without its leading dashes: "--port 8630" is stored as "port" with the
    // value "8630".
    std::map<std::string, std::string> values;
    // The fallback stands in only for an option that was not given; one given as an empty text
    // comes back empty.
    std::string get(const std::string& k, const std::string& fallback = {}) const
    {
        auto it = values.find(k);
        return it == values.end() ? fallback : it->second;
    }
    // The value has to begin with a number, otherwise std::stoi throws and the run ends.
    int integer(const std::string& k, int fallback) const { return values.count(k) ? std::stoi(values.at(k)) : fallback; }
};

// Collects the figures of all clients. The clients run on several threads, so they write under the
// mutex; runLoad() reads without it, but only after those threads are joined.
struct Stats {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> latencies; // ms
    std::map<std::string, int> errors;
    // One line per recorded upload: user, backup id and SHA-256, separated by tabs. verifyAll()
    // relies on this order.
    std::vector<std::string> records;

    // A failed request is counted but its time is dropped, so quick refusals cannot pull the
    // percentiles down and timeouts cannot push them up.
    void add(const std::string& kind, double ms, bool ok)
    {
        std::lock_guard lock(mutex);
        if (ok)
            latencies[kind].push_back(ms);
        else
            ++errors[kind];
    }
};

// Takes a copy because it sorts. The index is p times the count, rounded down: of 10 values, p =
// 0.5 picks index 5 and p = 0.99 picks index 9. The min() keeps p = 1 on the last value instead of
// one past it.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One connection that carries one request at a time. A caller has to await an exchange() before it
// starts the next, as both use the same stream and buffer.
struct Client {
    beast::tcp_stream stream;
    // Belongs to the connection, not to a request: a read may take in bytes beyond the current
    // response, and the next read has to find them here.
    beast::flat_buffer buffer;
    tcp::endpoint target;
    bool connected = false;

    explicit Client(asio::any_io_executor ex, tcp::endpoint t)
        : stream(std::move(ex))
        , target(t)
    {
    }

    // One request on the kept-alive connection (opened again after a
    // failure); the status (0 when the exchange failed) and the body.
    awaitable<std::pair<int, std::string>> exchange(http::verb verb, const std::string& path, std::string body,
        const std::string& contentType, const std::string& token)
    {
        beast::error_code ec;
        if (!connected) {
            // Bytes left over from the old connection would otherwise be parsed as the start of
            // the next response.
            buffer.clear();
            stream.expires_after(std::chrono::seconds(30));
            co_await stream.async_connect(target, asio::redirect_error(use_awaitable, ec));
            if (ec)
                co_return std::pair{0, ec.message()};
            // Turns off Nagle's algorithm, which may hold back small segments and would add
            // waiting time to the latencies.
            stream.socket().set_option(tcp::no_delay(true));
            buffer.reserve(256 * 1024); // Beast reads as much as the buffer has room for
            connected = true;
        }
        // 11 stands for HTTP/1.1, where a connection stays open unless one side says otherwise.
        http::request<http::string_body> req{verb, path, 11};
        req.set(http::field::host, "127.0.0.1");
        if (!contentType.empty())
            req.set(http::field::content_type, contentType);
        if (!token.empty())
            req.set("itoken", token);
        req.body() = std::move(body);
        // Sets Content-Length from the body, so it has to come after the body is in place.
        req.prepare_payload();
        // A fresh limit of 30 seconds for the write and the read together; the one set for
        // connecting does not carry over.
        stream.expires_after(std::chrono::seconds(30));
        co_await http::async_write(stream, req, asio::redirect_error(use_awaitable, ec));
        http::response_parser<http::string_body> parser;
        // 256 << 20 is 268,435,456 bytes, or 256 MiB. A longer body ends the read with an error.
        parser.body_limit(std::uint64_t(256) << 20);
        if (!ec)
            co_await http::async_read(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
        // After a failed write or read nobody knows how much of the message went through, so the
        // connection is given up. The request is not repeated here: the caller sees status 0 with
        // the error's text, and the next call connects again.
        if (ec) {
            stream.close();
            connected = false;
            co_return std::pair{0, ec.message()};
        }
        // The server wants to close after this response. The response itself is complete and still
        // counts; only the next request needs a new connection.
        if (!parser.get().keep_alive()) {
            stream.close();
            connected = false;
        }
        co_return std::pair{int(parser.get().result_int()), std::move(parser.get().body())};
    }
};

// A body that is not a JSON object gives an empty object. Looking up fields in it yields false or
// empty text, so callers need no check of their own.
QJsonObject envelopeOf(const std::string& body)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

// Asks for both the HTTP status and the envelope's flag, so an error reported inside a 200 answer
// counts as a failure. Status 0 from a broken exchange fails before anything is parsed.
bool succeeded(const std::pair<int, std::string>& r)
{
    return r.first == 200 && envelopeOf(r.second).value(QStringLiteral("success")).toBool();
}

// numberContent is a string that contains JSON, not a nested object. Its figures are fixed and do
// not follow the content.
std::string uploadBody(const QByteArray& content)
{
    QJsonObject o{{QStringLiteral("content"), QString::fromLatin1(content)},
        {QStringLiteral("numberContent"), QStringLiteral(R"({"hosts":1,"size":1024})")}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// 1 MiB of Base64 text, as an encrypted backup is.
QByteArray backupContent(int seed)
{
    // 768 KiB is 786,432 bytes, which divides by three, so Base64 makes exactly 1,048,576
    // characters of it with no padding. It divides by four as well, so the four-byte copies below
    // end exactly at the end of the array.
    QByteArray raw(768 * 1024, Qt::Uninitialized);
    // The same seed gives the same bytes again, and each client passes its own index. The product
    // is unsigned, so it wraps for large seeds without undefined behaviour.
    QRandomGenerator rng(quint32(seed) * 2654435761u + 1);
    for (qsizetype i = 0; i < raw.size(); i += 4) {
        const quint32 v = rng.generate();
        memcpy(raw.data() + i, &v, 4);
    }
    return raw.toBase64();
}

// Returns the token, or an empty string on failure, which loadClient() takes as the sign to pause
// and try again. Name and password go into the form body unescaped, so they must not contain
// characters such as & or %.
awaitable<std::string> login(Client& c, const std::string& user, const std::string& password, Stats& stats)
{
    const auto t0 = Clock::now();
    auto r = co_await c.exchange(http::verb::post, "/user/login", "name=" + user + "&pwd=" + password,
        "application/x-www-form-urlencoded", {});
    const bool ok = succeeded(r);
    stats.add("login", std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), ok);
    co_return ok ? envelopeOf(r.second)["data"].toObject()["token"].toString().toStdString() : std::string();
}

// The life of one simulated user: requests one after another until the end time, in the order the
// mix asks for. The time is checked between rounds, so a round that has begun is finished. The
// arguments and the statistics are references and have to outlive the coroutine; runLoad() sees to
// that by joining its threads first.
awaitable<void> loadClient(int index, const Args& args, tcp::endpoint target, Clock::time_point end, Stats& stats)
{
    Client c(co_await asio::this_coro::executor, target);
    const std::string mix = args.get("mix", "full");
    // With the default of 200 accounts, client 250 logs in as number 50, so with more clients than
    // accounts several share one.
    const std::string user = args.get("users", "bench") + std::to_string(index % args.integer("user-count", 200));
    const std::string password = args.get("password");
    const bool record = !args.get("record").empty();
    const QByteArray content = backupContent(index);
    // Sends one request and files its time under the given kind. Static files come without the
    // JSON envelope, so for them the status alone decides. It works on this coroutine's variables
    // by reference and is awaited right where it is called.
    auto timed = [&](const char* kind, http::verb verb, std::string path, std::string body, std::string type,
                     std::string token) -> awaitable<std::pair<int, std::string>> {
        const auto t0 = Clock::now();
        auto r = co_await c.exchange(verb, path, std::move(body), type, token);
        stats.add(kind, std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
            mix == "static" ? r.first == 200 : succeeded(r));
        co_return r;
    };
    if (mix == "static") {
        const std::string path = args.get("static-path", "/static/1mib.bin");
        while (Clock::now() < end)
            co_await timed("static", http::verb::get, path, {}, {}, {});
        co_return;
    }
    std::string token = co_await login(c, user, password, stats);
    std::string kept; // the backup the download mix reads again and again
    int n = 0;
    while (Clock::now() < end) {
        if (token.empty()) {
            // Keeps a refused client from hammering the log-in in a tight loop. The timer suspends
            // only this coroutine; the thread goes on serving others.
            asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::milliseconds(50));
            co_await pause.async_wait(use_awaitable);
            token = co_await login(c, user, password, stats);
            continue;
        }
        if (mix == "download") {
            if (kept.empty()) {
                // Sent through exchange() directly, so preparing the backup does not show up in
                // the table. If it fails, kept stays empty and the next turn tries again.
                auto up = co_await c.exchange(http::verb::post, "/synV2", uploadBody(content), "application/json", token);
                if (succeeded(up))
                    kept = envelopeOf(up.second)["data"].toObject()["id"].toString().toStdString();
                continue;
            }
            co_await timed("download", http::verb::get, "/synV2/one/" + kept, {}, {}, token);
            continue;
        }
        // "every": a log-in before each round (the worst case: Argon2id each
        // time); "once": one per client, as the desktop keeps its token.
        if (n++ > 0 && args.get("login", "every") == "every")
            token = co_await login(c, user, password, stats);
        QByteArray mine = content;
        // Overwrites the start of the copy with as many characters as the stamp has, so the length
        // stays and each upload has its own hash. Client 7 writes "7-1-" in its first round and
        // "7-2-" in the second.
        const QByteArray stamp = QByteArray::number(index) + '-' + QByteArray::number(n) + '-';
        mine.replace(0, stamp.size(), stamp);
        auto up = co_await timed("upload", http::verb::post, "/synV2", uploadBody(mine), "application/json", token);
        if (!succeeded(up))
            continue;
        const std::string id = envelopeOf(up.second)["data"].toObject()["id"].toString().toStdString();
        if (record) {
            // Hashed before the lock is taken, so other clients do not wait for it. The lock ends
            // with this block, before the coroutine can suspend and perhaps go on in another
            // thread.
            const std::string sha = QCryptographicHash::hash(mine, QCryptographicHash::Sha256).toHex().toStdString();
            std::lock_guard lock(stats.mutex);
            stats.records.push_back(user + '\t' + id + '\t' + sha);
            continue; // kept for the check after the crash
        }
        co_await timed("list", http::verb::get, "/synV2", {}, {}, token);
        auto down = co_await timed("download", http::verb::get, "/synV2/one/" + id, {}, {}, token);
        // The response wraps the content in an envelope, so a body shorter than the content alone
        // must have been cut off. This is counted under a kind of its own, which has errors but no
        // latencies.
        if (down.first == 200 && down.second.size() < size_t(mine.size()))
            stats.add("download-short", 0, false);
        // Removed again, so the database stays the size of one backup per client.
        co_await timed("remove", http::verb::post, "/synV2/remove/" + id, {}, {}, token);
    }
}

// Starts the clients, lets them run until the time is up and prints one row per kind of request.
int runLoad(const Args& args)
{
    const tcp::endpoint target(asio::ip::make_address("127.0.0.1"), uint16_t(args.integer("port", 8630)));
    const int clients = args.integer("clients", 200);
    const int seconds = args.integer("seconds", 60);
    asio::io_context ioc;
    Stats stats;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    // Each client gets its own strand: several threads run the same io_context, and the strand
    // keeps two of them from working on one client at once.
    for (int i = 0; i < clients; ++i)
        asio::co_spawn(asio::make_strand(ioc), loadClient(i, args, target, end, stats), asio::detached);
    // The threads start after the clients are spawned, because run() returns at once when there is
    // nothing to do. It returns by itself when the last client has ended.
    std::vector<std::thread> threads;
    for (int i = 0; i < args.integer("threads", 4); ++i)
        threads.emplace_back([&] { ioc.run(); });
    for (auto& t : threads)
        t.join();
    // Measured rather than taken from the option, since the last round of a client may end after
    // the set time. The rates are divided by this.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    size_t total = 0, errors = 0;
    std::vector<double> all;
    std::printf("%-10s %9s %9s %9s %9s %7s\n", "request", "count", "req/s", "p50 ms", "p99 ms", "errors");
    // Collects the names from both maps, as a kind that only failed has no latencies and one
    // without failures has no error entry. For what is absent, the lookups below insert an empty
    // list or a zero.
    std::set<std::string> kinds;
    for (auto& [k, v] : stats.latencies)
        kinds.insert(k);
    for (auto& [k, v] : stats.errors)
        kinds.insert(k);
    for (const std::string& k : kinds) {
        const auto& v = stats.latencies[k];
        const int e = stats.errors[k];
        total += v.size();
        errors += size_t(e);
        all.insert(all.end(), v.begin(), v.end());
        std::printf("%-10s %9zu %9.1f %9.2f %9.2f %7d\n", k.c_str(), v.size(), double(v.size()) / elapsed,
            percentile(v, 0.5), percentile(v, 0.99), e);
    }
    // The percentiles come from all latencies put together, as those of the single kinds cannot be
    // averaged. Failed requests appear only in the last column, not in the count or the rate.
    std::printf("%-10s %9zu %9.1f %9.2f %9.2f %7zu   (%d clients, %.1f s)\n", "all", total, double(total) / elapsed,
        percentile(all, 0.5), percentile(all, 0.99), errors, clients, elapsed);
    // Appended, so several runs can gather their uploads in one file for a single check.
    if (!args.get("record").empty()) {
        QFile f(QString::fromStdString(args.get("record")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return 1;
        for (const std::string& r : stats.records)
            f.write((r + '\n').c_str());
    }
    return 0;
}

// Fetches each recorded backup over one connection, one after another. The rows are passed by
// value and belong to the coroutine; the two counters live in runVerify(), which waits until this
// has ended.
awaitable<void> verifyAll(const Args& args, std::vector<QStringList> rows, int& intact, int& broken)
{
    const tcp::endpoint target(asio::ip::make_address("127.0.0.1"), uint16_t(args.integer("port", 8630)));
    Client c(co_await asio::this_coro::executor, target);
    Stats stats;
    std::map<QString, std::string> tokens;
    for (const QStringList& row : rows) {
        // Refers to the entry in the map, so a log-in is stored for the user's later rows. A
        // failed one leaves it empty, and the next row of that user tries again.
        std::string& token = tokens[row[0]];
        if (token.empty())
            token = co_await login(c, row[0].toStdString(), args.get("password"), stats);
        auto r = co_await c.exchange(http::verb::get, "/synV2/one/" + row[1].toStdString(), {}, {}, token);
        // Back to the bytes that were uploaded, as the recorded hash was made from those. When the
        // answer holds no content this is empty, its hash does not match, and the row counts as
        // broken.
        const QByteArray content = envelopeOf(r.second)["data"].toObject()["content"].toString().toLatin1();
        if (succeeded(r) && QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() == row[2].toLatin1())
            ++intact;
        else
            ++broken;
    }
}

// Exit code 0 means that no row was broken, 1 that at least one was or that the record file could
// not be opened.
int runVerify(const Args& args)
{
    QFile f(QString::fromStdString(args.get("record")));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    std::vector<QStringList> rows;
    // The file ends with a line break, so the split leaves an empty last piece, which is skipped
    // here.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            rows.push_back(QString::fromLatin1(line).split(u'\t'));
    asio::io_context ioc;
    int intact = 0, broken = 0;
    asio::co_spawn(ioc, verifyAll(args, rows, intact, broken), asio::detached);
    ioc.run();
    std::printf("uploads answered with success: %zu; intact after the crash (SHA-256): %d; missing or damaged: %d\n",
        rows.size(), intact, broken);
    return broken == 0 ? 0 : 1;
}

// Resident memory in KiB and the number of threads, as Linux reports them under /proc. Both stay 0
// if the file cannot be opened, for instance when no such process exists.
std::pair<long, long> processFigures(const std::string& pid)
{
    QFile f(QString::fromStdString("/proc/" + pid + "/status"));
    long rss = 0, threads = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            if (line.startsWith("Threads:"))
                threads = line.mid(8).trimmed().toLong();
        }
    return {rss, threads};
}

// Measures the server before and after many assistant answers are held open, and divides the
// growth in memory by their number.
int runStreams(const Args& args)
{
    const tcp::endpoint target(asio::ip::make_address("127.0.0.1"), uint16_t(args.integer("port", 8630)));
    const int count = args.integer("count", 100);
    const std::string pid = args.get("pid");
    // Read before the first connection is made, as it is the baseline for the figures below.
    const auto [rss0, threads0] = processFigures(pid);
    asio::io_context ioc;
    // Held by pointer, because each coroutine keeps a reference to its stream and the vector moves
    // its elements when it grows.
    std::vector<std::unique_ptr<beast::tcp_stream>> streams;
    std::atomic<int> open{0};
    for (int i = 0; i < count; ++i) {
        streams.push_back(std::make_unique<beast::tcp_stream>(ioc));
        beast::tcp_stream& s = *streams.back();
        asio::co_spawn(ioc,
            [&s, &open, target]() -> awaitable<void> {
                // A failure here or below is thrown out of the coroutine and dropped by
                // asio::detached, so that stream is simply never counted as open.
                co_await s.async_connect(target, use_awaitable);
                http::request<http::string_body> req{http::verb::post, "/ai", 11};
                req.set(http::field::host, "127.0.0.1");
                req.set(http::field::content_type, "application/json");
                req.body() = R"({"question":"a long answer, please"})";
                req.prepare_payload();
                co_await http::async_write(s, req, use_awaitable);
                // One read is enough to show that the answer has begun. Nothing is read after it,
                // and the connection is left open.
                char first[256];
                co_await s.async_read_some(asio::buffer(first), use_awaitable); // headers and the first event
                ++open;
            },
            asio::detached);
    }
    // Runs the loop in slices of 50 ms so that the count and the limit of 30 seconds are checked
    // in between.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (open < count && Clock::now() < deadline)
        ioc.run_for(std::chrono::milliseconds(50));
    // Has to be read while the streams are still held; they are closed only after the report.
    const auto [rss1, threads1] = processFigures(pid);
    std::printf("assistant streams open at once: %d of %d\n", open.load(), count);
    std::printf("server with no stream:  RSS %ld KiB, %ld threads\n", rss0, threads0);
    // If 100 streams raise the memory from 50,000 to 60,000 KiB, this prints 100.0 KiB per stream.
    // With none open it prints 0.0 instead of dividing by zero.
    std::printf("server with %d streams: RSS %ld KiB, %ld threads (%.1f KiB per stream)\n", open.load(), rss1, threads1,
        open ? double(rss1 - rss0) / open.load() : 0.0);
    streams.clear();
    return open == count ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: server_load_bench load|verify|streams --port N …\n");
        return 2;
    }
    Args args;
    // Options come in pairs of name and value after the mode, and the first two characters of each
    // name are cut off unchecked. A last name without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2)
        args.values[std::string(argv[i]).substr(2)] = argv[i + 1];
    const std::string mode = argv[1];
    if (mode == "load")
        return runLoad(args);
    if (mode == "verify")
        return runVerify(args);
    if (mode == "streams")
        return runStreams(args);
    // A wrong mode ends with 2, as a missing one does, which keeps it apart from the 1 of a run
    // that failed.
    std::fprintf(stderr, "server_load_bench: unknown mode %s\n", mode.c_str());
    return 2;
}
