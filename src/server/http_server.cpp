/*
 * Serves the API over HTTP or HTTPS with Asio coroutines. The accept loop gives each connection a
 * strand of its own, on which serve reads a request, answer picks how to handle it, and
 * writeAnswer sends the result before the next request is read. Blocking database and password
 * work runs on thread pools, batched writes go through the WriteBatcher, and assistant streams are
 * relayed from the connection's strand. A signal starts stop, which closes the acceptor, wakes
 * idle connections through a registry of callbacks, and leaves busy ones up to 30 seconds to
 * finish.
 */
#include "server/http_server.h"

#include "server/ai_relay.h"
#include "server/asio_names.h"
#include "server/api_request.h"
#include "server/options.h"
#include "server/schema.h"
#include "server/security.h"
#include "server/server_log.h"
#include "server/sql.h"
#include "server/write_batcher.h"

#include "api/assistant.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace orvane::server {

namespace {

constexpr size_t headerLimit = 16 * 1024;
// A declared body above 16384 bytes makes serve enlarge its read buffer to readChunk before
// reading it.
constexpr uint64_t bigBody = 16 * 1024;
constexpr size_t readChunk = 64 * 1024;
constexpr auto idleTimeout = std::chrono::seconds(60);
constexpr auto requestTimeout = std::chrono::seconds(120);
constexpr auto stopDeadline = std::chrono::seconds(30);
// Counted in UTF-16 units, 16 * 1024 = 16384. Both error texts in answer spell that number out, so
// they must change along with this one.
constexpr qsizetype maxQuestion = 16 * 1024;

// What one connection is doing, for the stop signal: cancel the read of
// an idle connection, end the stream of a busy one.
struct ConnectionState {
    // These fields are plain, not atomic, because they are touched only on the connection's
    // strand; the callbacks built in enroll post there first.
    bool idle = true;
    // Refers to the stream that serve works on, so it may be called only while serve is running.
    // The weak pointer in enroll ensures that.
    std::function<void()> cancelRead;
    std::shared_ptr<AssistantRelay> relay;
};

struct Answer {
    http::status status = http::status::ok;
    QByteArray body;
    // When set, serve sends nothing more, since a second response would follow the stream's last
    // chunk.
    bool streamed = false; // written by the stream itself
    bool close = false;
};

// The HTTP status defaults to 200 even for a failure envelope: API errors are told by the code in
// the body, and callers pass another status where HTTP itself should show the error.
Answer envelopeAnswer(const api::Envelope& e, http::status status = http::status::ok)
{
    return {status, e.toBody(), false, false};
}

QString clientAddress(const http::request<http::string_body>& req, const tcp::endpoint& remote, bool trustProxy)
{
    if (trustProxy) {
        const auto it = req.find("X-Forwarded-For");
        if (it != req.end()) {
            const QString all = QString::fromStdString(std::string(it->value()));
            // Each proxy appends the address it saw, so the last entry is the nearest proxy's
            // word, while earlier ones may come from the client itself. "a, b" gives "b"; "a," has
            // an empty last entry and falls back to the socket's address.
            const QString last = all.split(u',').last().trimmed();
            if (!last.isEmpty())
                return last.left(64);
        }
    }
    return QString::fromStdString(remote.address().to_string());
}

} // namespace

struct HttpServer::Impl {
    Impl(const Options& o, Database& database, Mailer& m)
        : options(o)
        , db(database)
        , context{database, o, m}
        , ioc(o.ioThreads)
        , workers(size_t(o.workers))
        , hashers(size_t(o.hashWorkers))
        , batcher(database)
        , acceptor(ioc)
        , hardStop(ioc)
    {
    }

    // Runs `work` on a worker thread; the caller resumes on its own
    // executor (the connection's strand) with the result.
    template <class R, class Work>
    awaitable<R> onWorkers(Work work, asio::thread_pool* pool = nullptr)
    {
        // The closure moves into the spawned coroutine. Callers may capture their locals by
        // reference because their own frame stays suspended until the work has returned. An
        // exception thrown by the work is rethrown at this co_await.
        co_return co_await asio::co_spawn(
            pool ? *pool : workers, [work = std::move(work)]() mutable -> awaitable<R> { co_return work(); }, use_awaitable);
    }

    // Hands a write to the batcher and resumes on this connection's strand
    // once its batch is committed.
    awaitable<QByteArray> batched(WriteBatcher::Job job)
    {
        auto executor = co_await asio::this_coro::executor;
        // The timer never expires by itself; it serves as an event that the completion callback
        // triggers by cancelling it.
        asio::steady_timer committed(executor, asio::steady_timer::time_point::max());
        auto answer = std::make_shared<std::optional<QByteArray>>();
        // The batcher's callback may run on another thread, so it only posts to the connection's
        // executor; the answer and the timer are then touched on the strand alone. The timer is
        // captured by reference and stays valid because this frame waits until the answer is
        // there.
        batcher.submit(std::move(job), [executor, answer, &committed](QByteArray body) {
            asio::post(executor, [answer, &committed, body = std::move(body)]() mutable {
                *answer = std::move(body);
                committed.cancel();
            });
        });
        // Nothing suspends between submit and this wait, so the posted lambda, which needs the
        // same strand, cannot run in between and cancel a timer nobody waits on yet.
        if (!*answer) {
            beast::error_code ignored;
            co_await committed.async_wait(asio::redirect_error(use_awaitable, ignored));
        }
        co_return std::move(**answer);
    }

    // Requests that hash a password (about as long as a hundred database
    // calls) have workers of their own, so they never queue the others.
    static bool hashesPassword(api::Endpoint e)
    {
        return e == api::Endpoint::Login || e == api::Endpoint::Register || e == api::Endpoint::UpdatePwd;
    }

    // Runs on a pool thread and turns exceptions into a reply, so that the connection survives
    // them. The status is written only on these failures: an ApiFailure has already become a body
    // inside handleRequest and keeps the caller's 200. Details go to the log, while the client
    // gets a general message.
    QByteArray answerOnWorker(const ApiRequest& request, http::status& status)
    {
        try {
            return handleRequest(context, request);
        } catch (const SqlError& e) {
            logLine(QStringLiteral("database: %1").arg(QString::fromUtf8(e.what())));
            status = http::status::service_unavailable;
            return api::Envelope::failure(api::codes::unavailable,
                QStringLiteral("the server's database is unavailable; please try again later"))
                .toBody();
        } catch (const std::exception& e) {
            logLine(QStringLiteral("request failed: %1").arg(QString::fromUtf8(e.what())));
            status = http::status::internal_server_error;
            return api::Envelope::failure(api::codes::serverError, QStringLiteral("the server failed; please try again"))
                .toBody();
        }
    }

    // Chooses among five paths in order: refused method, health check, assistant, batched write,
    // and ordinary request on a worker. The lambdas sent to workers hold references to locals of
    // this coroutine, so each must be awaited before the frame ends.
    template <class Stream>
    awaitable<Answer> answer(Stream& stream, http::request<http::string_body>& req, const tcp::endpoint& remote,
        const std::shared_ptr<ConnectionState>& state)
    {
        const std::string_view target(req.target().data(), req.target().size());
        // "/a?b=1" gives path "/a" and query "b=1". Without a question mark q is npos, so substr
        // takes the whole target and the query stays empty.
        const size_t q = target.find('?');
        const QString path = QString::fromUtf8(target.substr(0, q).data(), qsizetype(target.substr(0, q).size()));
        const QByteArray query = q == std::string_view::npos ? QByteArray()
                                                             : QByteArray(target.data() + q + 1, qsizetype(target.size() - q - 1));
        if (req.method() != http::verb::get && req.method() != http::verb::post)
            co_return envelopeAnswer(api::Envelope::failure(QStringLiteral("405"), QStringLiteral("GET or POST only")),
                http::status::method_not_allowed);

        // Comes before matchEndpoint, so it needs no entry in the route table. The query proves
        // that a database connection works; a failure gives 503, which a monitor can detect
        // without reading the body.
        if (path == QLatin1StringView("/health") && req.method() == http::verb::get) {
            http::status status = http::status::ok;
            const QByteArray body = co_await onWorkers<QByteArray>([this, &status] {
                try {
                    db.connection().query("SELECT 1");
                    return QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                             {QStringLiteral("schema"), currentSchemaVersion()}})
                        .toJson(QJsonDocument::Compact);
                } catch (const std::exception& e) {
                    status = http::status::service_unavailable;
                    logLine(QStringLiteral("health: %1").arg(QString::fromUtf8(e.what())));
                    return QByteArray(R"({"status":"database unavailable"})");
                }
            });
            co_return Answer{status, body};
        }

        // Anything but GET and POST was refused above, so the second branch can only be POST.
        const auto method = req.method() == http::verb::get ? api::Method::Get : api::Method::Post;
        const auto match = api::matchEndpoint(method, path);
        if (!match)
            co_return envelopeAnswer(api::Envelope::failure(api::codes::notFound, QStringLiteral("no such endpoint")),
                http::status::not_found);

        ApiRequest request;
        request.route = match->route;
        request.segment = match->segment;
        // Moves the body out instead of copying it. From here on req serves only for its headers
        // and version.
        request.body = QByteArray::fromStdString(std::move(req.body()));
        request.contentType = QByteArray::fromStdString(std::string(req[http::field::content_type]));
        request.query = parseQuery(query);
        request.token = QString::fromStdString(std::string(req["itoken"]));
        request.clientIp = clientAddress(req, remote, options.trustProxy);

        const auto endpoint = match->route->endpoint;
        if (endpoint == api::Endpoint::AiChat || endpoint == api::Endpoint::AiCommand) {
            if (!options.aiConfigured())
                co_return envelopeAnswer(api::Envelope::failure(api::codes::unavailable,
                    QStringLiteral("this server has no assistant model configured (--ai-base-url, --ai-model)")));
            // The desktop asks without a token: the operator's model is
            // shared per client address instead.
            const bool allowed = co_await onWorkers<bool>([this, &request] {
                try {
                    // The window is 60 * 60 * 1000 = 3600000 ms, one hour, and the key holds the
                    // client address from clientAddress, so trustProxy decides whether users
                    // behind one proxy share a quota.
                    return hitRateLimit(db.connection(),
                        {QStringLiteral("ai-client:") + request.clientIp, options.aiPerClient, 60 * 60 * 1000}, nowMs());
                } catch (const std::exception& e) {
                    logLine(QStringLiteral("database: %1").arg(QString::fromUtf8(e.what())));
                    // If the count cannot be kept, the question is refused rather than passed to
                    // the model uncounted.
                    return false;
                }
            });
            if (!allowed)
                co_return envelopeAnswer(api::Envelope::failure(api::codes::tooManyRequests,
                    QStringLiteral("too many questions to the assistant from this address; try again later")));
            // The checks below report through fail, and this catch turns the ApiFailure into an
            // envelope, since this path does not go through handleRequest.
            try {
                if (endpoint == api::Endpoint::AiCommand) {
                    QString error;
                    auto cmd = api::AiCommandRequest::fromFields(parseForm(request.body, request.contentType, &error), &error);
                    if (!cmd || !error.isEmpty())
                        fail(api::codes::badRequest, error);
                    // The trimmed text decides whether the command is empty, but the limit applies
                    // to the untrimmed size, so surrounding spaces count towards 16384.
                    if (cmd->cmd.trimmed().isEmpty() || cmd->cmd.size() > maxQuestion)
                        fail(api::codes::badRequest, QStringLiteral("\"cmd\" must hold 1 to 16384 characters"));
                    AssistantRelay relay(options, co_await asio::this_coro::executor);
                    const api::Envelope suggestion = co_await relay.command(cmd->cmd);
                    co_return envelopeAnswer(suggestion);
                }
                const api::AiRequest ask = jsonRequest<api::AiRequest>(request);
                if (ask.question.trimmed().isEmpty() || ask.question.size() > maxQuestion)
                    fail(api::codes::badRequest, QStringLiteral("\"question\" must hold 1 to 16384 characters"));
                co_return co_await relayStream(stream, req, ask.question, state);
            } catch (const ApiFailure& f) {
                co_return envelopeAnswer(f.envelope());
            }
        }

        // A write takes two steps: a worker checks and prepares it, then the batcher commits it
        // together with others. An empty job means there is nothing to commit and prepared.failure
        // already holds the reply.
        if (isBatchedWrite(endpoint)) {
            http::status status = http::status::ok;
            PreparedWrite prepared = co_await onWorkers<PreparedWrite>([this, &request, &status] {
                try {
                    return prepareWrite(context, request);
                } catch (const std::exception&) {
                    return PreparedWrite{answerOnWorker(request, status), {}}; // the same failure, logged
                }
            });
            if (!prepared.job)
                co_return Answer{status, std::move(prepared.failure)};
            // Two statements: GCC 12 frees a co_await's temporary too early
            // inside a braced initialiser.
            QByteArray committed = co_await batched(std::move(prepared.job));
            // The HTTP status is fixed at 200 here, so the outcome of the write can show only in
            // the body the batcher returns.
            co_return Answer{http::status::ok, std::move(committed)};
        }

        http::status status = http::status::ok;
        QByteArray body = co_await onWorkers<QByteArray>(
            [this, &request, &status] { return answerOnWorker(request, status); },
            hashesPassword(endpoint) ? &hashers : nullptr);
        co_return Answer{status, std::move(body)};
    }

    // The assistant's answer as server-sent events, relayed as it arrives.
    // A read on the client's socket runs beside it: when the client goes
    // away the upstream request is cancelled at once.
    template <class Stream>
    awaitable<Answer> relayStream(Stream& stream, const http::request<http::string_body>& req, const QString& question,
        const std::shared_ptr<ConnectionState>& state)
    {
        auto executor = co_await asio::this_coro::executor;
        auto relay = std::make_shared<AssistantRelay>(options, executor);
        // Set before start, so that a stop signal can already cancel the relay while it is still
        // connecting upstream.
        state->relay = relay;
        // A refusal arrives before any header has been sent, so it can still be an ordinary JSON
        // reply. Once the event-stream header is out, that is no longer possible.
        if (auto refused = co_await relay->start(question)) {
            state->relay.reset();
            co_return envelopeAnswer(*refused);
        }
        auto& lowest = beast::get_lowest_layer(stream);
        // Lifts the requestTimeout set by serve; otherwise a long answer would be cut off after
        // 120 seconds.
        lowest.expires_never();
        http::response<http::empty_body> head{http::status::ok, req.version()};
        head.set(http::field::server, "orvane-server");
        head.set(http::field::content_type, "text/event-stream; charset=utf-8");
        head.set(http::field::cache_control, "no-cache");
        head.set("X-Accel-Buffering", "no"); // nginx passes each event on at once
        // The connection cannot be reused: the reader below swallows whatever the client sends,
        // which could include the start of another request.
        head.keep_alive(false);
        head.chunked(true);
        http::response_serializer<http::empty_body> serializer{head};
        beast::error_code ec;
        co_await http::async_write_header(stream, serializer, asio::redirect_error(use_awaitable, ec));

        // Shared by the writer, which is this coroutine, and the reader spawned below. The writer
        // sets finished, the reader sets done. Both run on the same strand, so plain bools are
        // enough. doneTimer never expires and is cancelled as the signal that the reader has
        // ended.
        struct Watch {
            bool finished = false;
            bool done = false;
            asio::steady_timer doneTimer;
        };
        auto watch = std::make_shared<Watch>(Watch{false, false, asio::steady_timer(executor)});
        watch->doneTimer.expires_at(asio::steady_timer::time_point::max());
        asio::co_spawn(
            executor,
            [&stream, watch, relay]() -> awaitable<void> {
                char scratch[512];
                beast::error_code readError;
                // The bytes are thrown away; only the error that ends the loop matters. It means
                // the client closed or failed, or that the writer cancelled the read after
                // finishing.
                while (!readError)
                    co_await stream.async_read_some(asio::buffer(scratch), asio::redirect_error(use_awaitable, readError));
                if (!watch->finished)
                    relay->cancel(); // the client went away
                watch->done = true;
                watch->doneTimer.cancel();
            },
            asio::detached);

        if (!ec) {
            co_await relay->stream([&stream](const QString& piece) -> awaitable<bool> {
                const QByteArray bytes = api::sseEventsFor(piece);
                beast::error_code writeError;
                co_await asio::async_write(stream, http::make_chunk(asio::buffer(bytes.constData(), size_t(bytes.size()))),
                    asio::redirect_error(use_awaitable, writeError));
                // False tells the relay that the client can no longer be written to.
                co_return !writeError;
            });
            // The last chunk is left out only if the relay was cancelled and the reader has ended,
            // that is, when the client is gone. After a stop signal the client is still reading,
            // so it gets a properly ended body.
            if (!relay->cancelled() || !watch->done)
                co_await asio::async_write(stream, http::make_chunk_last(), asio::redirect_error(use_awaitable, ec));
        }
        watch->finished = true;
        state->relay.reset();
        relay->cancel();
        // The reader holds a reference to the stream, so this coroutine must not return before it
        // ends. Cancelling the socket makes its read fail, and the wait lasts until it sets done.
        // No suspension lies between the check and the wait, so the signal cannot be missed.
        if (!watch->done) {
            lowest.cancel();
            beast::error_code ignored;
            co_await watch->doneTimer.async_wait(asio::redirect_error(use_awaitable, ignored));
        }
        co_return Answer{http::status::ok, {}, true, true};
    }

    // Handles the requests of one connection in turn until the client closes, an error occurs,
    // keep-alive ends or the server stops. The parser is new for each request, while the buffer is
    // kept, since it may already hold the start of the next one.
    template <class Stream>
    awaitable<void> serve(Stream& stream, tcp::endpoint remote)
    {
        auto executor = co_await asio::this_coro::executor;
        auto state = std::make_shared<ConnectionState>();
        auto& lowest = beast::get_lowest_layer(stream);
        state->cancelRead = [&lowest] { lowest.cancel(); };
        // Enrolled before stopping is first tested. stop sets the flag before it copies the
        // registry, so a connection that enrolls too late for the copy finds the flag set below.
        const uint64_t id = enroll(executor, state);
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.header_limit(headerLimit);
            // Leaves 1 MiB above the content limit for what surrounds the content in a request.
            // With maxContentBytes at 10485760, for example, bodies up to 11534336 bytes are read.
            parser.body_limit(uint64_t(options.maxContentBytes) + 1024 * 1024);
            // Set before the test of stopping, with no suspension before the read starts. A stop
            // callback therefore runs either before this point, and the test ends the loop, or
            // during the read, and cancels it.
            state->idle = true;
            if (stopping)
                break;
            lowest.expires_after(idleTimeout);
            beast::error_code ec;
            co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
            if (!ec) {
                // From here a stop signal no longer cancels the read: the request counts as in
                // flight and gets its answer.
                state->idle = false;
                lowest.expires_after(requestTimeout);
                // Beast reads as much as the buffer has room for, at least
                // 512 bytes: a large body gets room for 64 KiB per read,
                // given back once the request is answered.
                if (parser.content_length().value_or(0) > bigBody)
                    buffer.reserve(readChunk);
                co_await http::async_read(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
            }
            state->idle = false;
            // Starts once the request has been read, so the logged time leaves out keep-alive
            // waiting and a slow upload.
            QElapsedTimer took;
            took.start();
            if (ec) {
                if (ec == http::error::body_limit || ec == http::error::header_limit) {
                    const bool body = ec == http::error::body_limit;
                    const auto e = api::Envelope::failure(api::codes::tooLarge,
                        body ? QStringLiteral("the request is larger than this server takes") : QStringLiteral("the request's headers are too large"));
                    co_await writeAnswer(stream, envelopeAnswer(e, body ? http::status::payload_too_large
                                                                        : http::status::request_header_fields_too_large),
                        11, false);
                    co_await drainBeforeClose(lowest);
                } else if (ec != http::error::end_of_stream && ec != asio::error::operation_aborted
                    && ec != beast::error::timeout && ec != asio::error::connection_reset && ec != asio::error::eof) {
                    co_await writeAnswer(stream,
                        envelopeAnswer(api::Envelope::failure(api::codes::badRequest, QStringLiteral("malformed HTTP request")),
                            http::status::bad_request),
                        11, false);
                }
                break;
            }
            auto& req = parser.get();
            const std::string method(req.method_string());
            const std::string target(req.target().substr(0, req.target().find('?')).to_string());
            const bool keepAlive = req.keep_alive();
            const unsigned version = req.version();
            Answer a = co_await answer(stream, req, remote, state);
            // Tested after the answer is ready, so a stop that came meanwhile marks this reply as
            // the connection's last.
            const bool keep = keepAlive && !a.close && !stopping;
            // Must be read before writeAnswer takes the answer by move. A streamed answer has an
            // empty body and is logged with 0 bytes.
            const size_t bytes = size_t(a.body.size());
            const unsigned status = a.streamed ? 200 : unsigned(a.status);
            if (!a.streamed)
                ec = co_await writeAnswer(stream, std::move(a), version, keep);
            accessLine(remote, method, target, status, bytes, took.elapsed());
            if (!keep || ec)
                break;
            // Memory is given back only when the buffer is empty; leftover bytes belong to a
            // request the client has already sent behind this one.
            if (buffer.size() == 0)
                buffer.shrink_to_fit();
        }
        withdraw(id);
    }

    // A refused request's body is still on its way: closing with it unread
    // resets the connection, and the client may lose the answer before it
    // reads it. Stop sending, then read and drop what comes for a moment.
    template <class Lowest>
    awaitable<void> drainBeforeClose(Lowest& lowest)
    {
        beast::error_code ec;
        lowest.socket().shutdown(tcp::socket::shutdown_send, ec);
        // One deadline for the whole loop, not for each read: draining ends after 2 seconds, at 64
        // MiB, or when the client closes, whichever comes first.
        lowest.expires_after(std::chrono::seconds(2));
        std::array<char, 16 * 1024> sink;
        size_t drained = 0;
        while (!ec && drained < size_t(64) * 1024 * 1024)
            drained += co_await lowest.async_read_some(asio::buffer(sink), asio::redirect_error(use_awaitable, ec));
    }

    // Takes the answer by value so that its body lives in this coroutine's frame; the response
    // holds only a span into it and needs the bytes until the write is done.
    template <class Stream>
    awaitable<beast::error_code> writeAnswer(Stream& stream, Answer a, unsigned version, bool keep)
    {
        // The body is written from the answer's own bytes, not copied.
        http::response<http::span_body<char>> res{a.status, version};
        res.set(http::field::server, "orvane-server");
        res.set(http::field::content_type, "application/json; charset=utf-8");
        res.keep_alive(keep);
        res.body() = boost::beast::span<char>(a.body.data(), size_t(a.body.size()));
        // Sets Content-Length from the span's size, which is what lets the client find the end of
        // the reply on a kept connection.
        res.prepare_payload();
        beast::error_code ec;
        co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
        co_return ec;
    }

    awaitable<void> plainConnection(tcp::socket socket)
    {
        // Read before the socket is moved away. It throws if the peer has already gone, which the
        // catch in acceptLoop logs.
        const tcp::endpoint remote = socket.remote_endpoint();
        beast::tcp_stream stream(std::move(socket));
        co_await serve(stream, remote);
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    awaitable<void> tlsConnection(tcp::socket socket)
    {
        const tcp::endpoint remote = socket.remote_endpoint();
        beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
        // Limits the handshake to 30 seconds, so a client that connects and stays silent does not
        // hold its place. serve sets its own deadlines afterwards.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(30));
        beast::error_code ec;
        co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
        if (ec)
            co_return;
        co_await serve(stream, remote);
        // Replaces the deadline left from the last request: the client gets 5 seconds to answer
        // the TLS close.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
        co_await stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
    }

    awaitable<void> acceptLoop()
    {
        for (;;) {
            beast::error_code ec;
            // The socket is made on the strand that its coroutine will run on, so the handlers of
            // one connection never run at the same time, however many threads run the loop.
            auto strand = asio::make_strand(ioc);
            tcp::socket socket(strand);
            co_await acceptor.async_accept(socket, asio::redirect_error(use_awaitable, ec));
            if (ec) {
                if (stopping || ec == asio::error::operation_aborted)
                    co_return;
                continue; // out of descriptors and the like: the next accept may work
            }
            // The connection is closed without a reply. This loop alone raises the count, so it
            // cannot pass the limit between the test and the increment: with a limit of 100 and
            // 100 open, the next one is dropped.
            if (open.load() >= options.maxConnections) {
                socket.close(ec);
                continue;
            }
            socket.set_option(tcp::no_delay(true), ec);
            // Counted before the coroutine starts. connectionClosed stands after the catch, so the
            // count also falls when a connection ends with a std::exception.
            ++open;
            asio::co_spawn(
                strand,
                [this, s = std::move(socket)]() mutable -> awaitable<void> {
                    try {
                        if (tls)
                            co_await tlsConnection(std::move(s));
                        else
                            co_await plainConnection(std::move(s));
                    } catch (const std::exception& e) {
                        logLine(QStringLiteral("connection: %1").arg(QString::fromUtf8(e.what())));
                    }
                    connectionClosed();
                },
                asio::detached);
        }
    }

    // Registers a callback that stop may call from any thread. It only posts to the connection's
    // executor, where the state may be touched. It holds the state weakly, so after serve has
    // returned it does nothing.
    uint64_t enroll(asio::any_io_executor executor, const std::shared_ptr<ConnectionState>& state)
    {
        std::lock_guard lock(registryMutex);
        const uint64_t id = ++lastId;
        registry.emplace(id, [executor, weak = std::weak_ptr<ConnectionState>(state)] {
            asio::post(executor, [weak] {
                if (auto s = weak.lock()) {
                    // A streaming connection is ended through its relay and an idle one through
                    // its read. One that is busy with an ordinary request is left alone and closes
                    // after its reply.
                    if (s->relay)
                        s->relay->cancel();
                    else if (s->idle)
                        s->cancelRead();
                }
            });
        });
        return id;
    }

    void withdraw(uint64_t id)
    {
        std::lock_guard lock(registryMutex);
        registry.erase(id);
    }

    void connectionClosed()
    {
        // The last connection to close during a stop cancels the hard-stop timer; a pending timer
        // would keep the loop running until the full 30 seconds are over.
        if (--open == 0 && stopping)
            asio::post(ioc, [this] { hardStop.cancel(); });
    }

    void stop()
    {
        // Only the first call gets past this line. The flag is set before the acceptor closes, so
        // acceptLoop takes the resulting error as its end and not as one to retry.
        if (stopping.exchange(true))
            return;
        logLine(QStringLiteral("stopping: answering the requests in flight, closing idle connections and streams"));
        beast::error_code ignored;
        acceptor.close(ignored);
        // The callbacks are copied under the lock and called without it, so connections that
        // withdraw meanwhile are not held up.
        std::vector<std::function<void()>> stoppers;
        {
            std::lock_guard lock(registryMutex);
            for (auto& [id, s] : registry)
                stoppers.push_back(s);
        }
        for (auto& s : stoppers)
            s();
        // With nothing open no timer is armed, and the loop ends as soon as its remaining handlers
        // have run.
        if (open.load() == 0)
            return;
        hardStop.expires_after(stopDeadline);
        hardStop.async_wait([this](beast::error_code ec) {
            // An error means the timer was cancelled because all connections closed in time.
            // Without one the deadline has passed, and stopping the loop makes run return on its
            // threads.
            if (!ec) {
                logLine(QStringLiteral("stopping: connections still open after 30 s are dropped"));
                ioc.stop();
            }
        });
    }

    void accessLine(const tcp::endpoint& remote, const std::string& method, const std::string& path, unsigned status,
        size_t bytes, qint64 ms)
    {
        if (!accessLog)
            return;
        // The path only: queries carry addresses and search words, headers
        // the token, bodies passwords and backups.
        const std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() + ' '
            + remote.address().to_string() + ' ' + method + ' ' + path + ' ' + std::to_string(status) + ' '
            + std::to_string(bytes) + ' ' + std::to_string(ms) + "ms\n";
        // The line is put together before the lock is taken, and written and flushed under it, so
        // lines from different threads do not mix.
        std::lock_guard lock(accessMutex);
        std::fwrite(line.data(), 1, line.size(), accessLog);
        std::fflush(accessLog);
    }

    // References, not copies: the options and the database must outlive the server.
    const Options& options;
    Database& db;
    ApiContext context;
    // Declared before the acceptor and the timer, which are built on it and so have to be
    // destroyed first.
    asio::io_context ioc;
    asio::thread_pool workers;
    asio::thread_pool hashers;
    WriteBatcher batcher; // after the loop it posts to, so it stops first
    // Null means plain HTTP; acceptLoop chooses the connection type by it.
    std::unique_ptr<ssl::context> tls;
    tcp::acceptor acceptor;
    asio::steady_timer hardStop;
    std::atomic<bool> stopping{false};
    std::atomic<int> open{0};
    // Guards registry and lastId, which connections on different threads use as they come and go.
    std::mutex registryMutex;
    std::map<uint64_t, std::function<void()>> registry;
    uint64_t lastId = 0;
    std::mutex accessMutex;
    // Null when logging is off. It may be stderr, which the destructor must not close.
    FILE* accessLog = nullptr;
};

HttpServer::HttpServer(const Options& options, Database& db, Mailer& mailer)
    : d(std::make_unique<Impl>(options, db, mailer))
{
}

HttpServer::~HttpServer()
{
    if (d->accessLog && d->accessLog != stderr)
        std::fclose(d->accessLog);
}

// Sets up the log, TLS and the listening socket, then blocks until the server has stopped. Returns
// 1 if the setup fails, with the reason logged, and 0 after a stop.
int HttpServer::run()
{
    const Options& o = d->options;
    if (o.accessLog == QLatin1StringView("-"))
        d->accessLog = stderr;
    else if (o.accessLog != QLatin1StringView("off")) {
        d->accessLog = std::fopen(o.accessLog.toLocal8Bit().constData(), "a");
        if (!d->accessLog) {
            logLine(QStringLiteral("cannot open the access log %1").arg(o.accessLog));
            return 1;
        }
    }
    try {
        if (!o.tlsCert.isEmpty()) {
            d->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
            // With these versions switched off, TLS 1.2 is the oldest one accepted.
            d->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3
                | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            d->tls->use_certificate_chain_file(o.tlsCert.toStdString());
            d->tls->use_private_key_file(o.tlsKey.toStdString(), ssl::context::pem);
        }
        const tcp::endpoint endpoint(asio::ip::make_address(o.listen.toStdString()), uint16_t(o.port));
        d->acceptor.open(endpoint.protocol());
        // Lets a restarted server bind its port while old connections on it are still in
        // TIME_WAIT.
        d->acceptor.set_option(asio::socket_base::reuse_address(true));
        d->acceptor.bind(endpoint);
        d->acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& e) {
        logLine(QStringLiteral("cannot serve on %1 port %2: %3")
                    .arg(o.listen)
                    .arg(o.port)
                    .arg(QString::fromStdString(e.code().message())));
        return 1;
    }
    // Asks the socket instead of the options, so that port 0, where the system picks one, is
    // logged as the real port. IPv6 addresses get brackets to keep their colons apart from the
    // port's.
    const auto bound = d->acceptor.local_endpoint();
    const std::string host = bound.address().is_v6() ? '[' + bound.address().to_string() + ']' : bound.address().to_string();
    logLine(QStringLiteral("listening on %1://%2:%3 (database %4)")
                .arg(d->tls ? QStringLiteral("https") : QStringLiteral("http"), QString::fromStdString(host))
                .arg(bound.port())
                .arg(d->db.describe()));

    asio::signal_set stopSignals(d->ioc, SIGTERM, SIGINT);
    stopSignals.async_wait([this](beast::error_code ec, int) {
        if (!ec)
            d->stop();
    });
    asio::co_spawn(d->ioc, d->acceptLoop(), asio::detached);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs the loop as well: ioThreads = 4 starts three
    // more.
    for (int i = 1; i < o.ioThreads; ++i)
        threads.emplace_back([this] { d->ioc.run(); });
    // The signal set keeps the loop alive until a signal; after one, it
    // ends with the last connection.
    d->ioc.run();
    for (auto& t : threads)
        t.join();
    // Joined after the loop has ended, so work still running on the pools finishes before run
    // returns and its caller can take down the database.
    d->workers.join();
    d->hashers.join();
    logLine(QStringLiteral("stopped"));
    return 0;
}

} // namespace orvane::server
