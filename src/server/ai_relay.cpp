/*
 * Puts one question to a chat-completions server over HTTP or HTTPS and turns the answer into text
 * pieces or a command suggestion. A streamed answer takes two calls: start sends the question and
 * reads the response header, and stream then reads the body through the parser that start left
 * behind. A command suggestion is a single call that reads the whole answer at once. Both ways go
 * through Upstream::send and share its socket, read buffer and cancelled flag. Network errors
 * arrive as system_error exceptions and leave as a failure envelope or as false.
 */
#include "server/ai_relay.h"

#include "server/asio_names.h"

#include "server/options.h"
#include "server/server_log.h"

#include "api/assistant.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace orvane::server {

namespace {

const char* const chatPrompt =
    "You are the Linux assistant of Orvane, an SSH client. Answer questions about the shell, Linux and servers "
    "briefly and exactly, in the language of the question, formatted as Markdown.";
const char* const commandPrompt =
    "Reply with nothing but one JSON object {\"command\": \"...\", \"description\": \"...\"}: a single shell "
    "command that does what the user asks, and a one-line description of it in the language of the request.";

// 1 << 20 is 1,048,576 bytes; a longer answer makes the read in command fail, which ends in the
// failure envelope.
constexpr size_t maxCommandAnswer = 1 << 20;

// The text of the first choice: `delta.content` in a streamed event,
// `message.content` in a whole answer.
QString choiceText(const QJsonObject& o, const char* part)
{
    // A missing or wrongly typed field turns into an empty array, object or string at each step,
    // so unexpected JSON gives an empty text and no error.
    const QJsonArray choices = o.value(QLatin1StringView("choices")).toArray();
    if (choices.isEmpty())
        return {};
    return choices.at(0).toObject().value(QLatin1StringView(part)).toObject().value(QLatin1StringView("content")).toString();
}

} // namespace

// The connection's state, kept out of the header so that users of the relay don't need the Beast
// and TLS headers.
struct AssistantRelay::Upstream {
    Upstream(const Options& o, asio::any_io_executor ex)
        : options(o)
        , tcp(ex)
    {
    }

    // Connects, does the TLS handshake if the URL asks for it, and writes the request; the caller
    // reads the answer. Failures throw system_error.
    awaitable<void> send(const QString& prompt, const QString& text, bool streamed)
    {
        const QUrl base(options.aiBaseUrl);
        const bool secure = base.scheme() == QLatin1StringView("https");
        const std::string host = base.host().toStdString();
        const std::string port = std::to_string(base.port(secure ? 443 : 80));
        QString path = base.path();
        // Trailing slashes go first so that the join has exactly one: a base path of "/v1/"
        // becomes "/v1/chat/completions".
        while (path.endsWith(u'/'))
            path.chop(1);
        path += QStringLiteral("/chat/completions");

        // The deadline is set once and not renewed for later reads, so a streamed answer has to
        // end within it too. With 60 seconds, an answer that begins after 10 has 50 left.
        tcp.expires_after(std::chrono::seconds(options.aiTimeoutSeconds));
        tcp::resolver resolver(tcp.get_executor());
        const auto addresses = co_await resolver.async_resolve(host, port, use_awaitable);
        co_await tcp.async_connect(addresses, use_awaitable);
        tcp.socket().set_option(tcp::no_delay(true));
        if (secure) {
            tlsContext = std::make_unique<ssl::context>(ssl::context::tls_client);
            tlsContext->set_default_verify_paths();
            tlsContext->set_verify_mode(ssl::verify_peer);
            tls = std::make_unique<beast::ssl_stream<beast::tcp_stream&>>(tcp, *tlsContext);
            // The host name goes into the handshake so that a server with several sites can pick
            // the matching certificate.
            SSL_set_tlsext_host_name(tls->native_handle(), host.c_str());
            // verify_peer checks the certificate chain; this callback adds the check that the
            // certificate was issued for this host.
            tls->set_verify_callback(ssl::host_name_verification(host));
            co_await tls->async_handshake(ssl::stream_base::client, use_awaitable);
        }

        const QJsonObject body{{QStringLiteral("model"), options.aiModel}, {QStringLiteral("stream"), streamed},
            {QStringLiteral("messages"),
                QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                               {QStringLiteral("content"), prompt}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), text}}}}};
        http::request<http::string_body> request{http::verb::post, path.toStdString(), 11};
        // The port is named in the Host header if the URL spelled it out; otherwise the scheme's
        // default, 443 or 80, is implied.
        request.set(http::field::host, base.port() > 0 ? host + ':' + port : host);
        request.set(http::field::content_type, "application/json");
        request.set(http::field::accept, streamed ? "text/event-stream" : "application/json");
        if (!options.aiKey.isEmpty())
            request.set(http::field::authorization, "Bearer " + options.aiKey.toStdString());
        request.body() = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
        // Sets Content-Length from the body, so it has to come after the body is filled in.
        request.prepare_payload();
        if (tls)
            co_await http::async_write(*tls, request, use_awaitable);
        else
            co_await http::async_write(tcp, request, use_awaitable);
    }

    void close()
    {
        // Set ahead of closing the socket, so that a read which fails because of the close finds
        // the flag up and stream doesn't log it as a broken answer.
        cancelled = true;
        beast::error_code ignored;
        // The socket may not be connected yet or any more, so the result of the shutdown is
        // dropped.
        tcp.socket().shutdown(tcp::socket::shutdown_both, ignored);
        tcp.close();
    }

    // Held by reference: the options have to outlive the relay.
    const Options& options;
    beast::tcp_stream tcp;
    std::unique_ptr<ssl::context> tlsContext;
    // Wraps tcp by reference, so it is declared after it and destroyed before it. Null means plain
    // HTTP, which is how the readers choose their stream.
    std::unique_ptr<beast::ssl_stream<beast::tcp_stream&>> tls;
    beast::flat_buffer buffer;
    std::unique_ptr<http::response_parser<http::buffer_body>> parser;
    bool cancelled = false;
};

AssistantRelay::AssistantRelay(const Options& options, asio::any_io_executor executor)
    : m_upstream(std::make_unique<Upstream>(options, std::move(executor)))
{
}

// Defined here, where Upstream is complete, because unique_ptr needs the full type to delete it.
AssistantRelay::~AssistantRelay() = default;

// Takes no lock, so it belongs on the connection's executor, where the coroutines run.
void AssistantRelay::cancel()
{
    m_upstream->close();
}

bool AssistantRelay::cancelled() const
{
    return m_upstream->cancelled;
}

awaitable<std::optional<api::Envelope>> AssistantRelay::start(const QString& question)
{
    Upstream& u = *m_upstream;
    QString failure;
    try {
        co_await u.send(QString::fromUtf8(chatPrompt), question, true);
        u.parser = std::make_unique<http::response_parser<http::buffer_body>>();
        // Lifts Beast's default body limit, since the answer is handed on in pieces and not
        // collected; the deadline from send still bounds it.
        u.parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        if (u.tls)
            co_await http::async_read_header(*u.tls, u.buffer, *u.parser, use_awaitable);
        else
            co_await http::async_read_header(u.tcp, u.buffer, *u.parser, use_awaitable);
        const unsigned status = u.parser->get().result_int();
        if (status == 200)
            co_return std::nullopt;
        failure = QStringLiteral("the model server answered HTTP %1").arg(status);
    } catch (const boost::system::system_error& e) {
        failure = QStringLiteral("the model server could not be reached: %1").arg(QString::fromStdString(e.code().message()));
    }
    logLine(QStringLiteral("assistant: ") + failure);
    co_return api::Envelope::failure(api::codes::unavailable, QStringLiteral("the assistant is unavailable: ") + failure);
}

// Needs a start that returned nullopt, because the parser is created there.
awaitable<bool> AssistantRelay::stream(Sink sink)
{
    Upstream& u = *m_upstream;
    auto& p = *u.parser;
    std::string pending;
    char chunk[16384];
    try {
        while (!p.is_done()) {
            p.get().body().data = chunk;
            p.get().body().size = sizeof chunk;
            beast::error_code ec;
            if (u.tls)
                co_await http::async_read_some(*u.tls, u.buffer, p, asio::redirect_error(use_awaitable, ec));
            else
                co_await http::async_read_some(u.tcp, u.buffer, p, asio::redirect_error(use_awaitable, ec));
            // need_buffer just says that chunk is full; the next round offers it again.
            if (ec && ec != http::error::need_buffer)
                throw boost::system::system_error(ec);
            // After a read, size is the room left over: if 384 of the 16384 bytes remain, 16000
            // are appended. Reads can end anywhere, even inside a UTF-8 character, so bytes wait
            // in pending until their line is complete and are decoded after that.
            pending.append(chunk, sizeof chunk - p.get().body().size);
            // One event per line of the model server's stream: "data: {json}",
            // ended by "data: [DONE]".
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Blank lines between events and other fields carry no text and are skipped.
                if (line.rfind("data:", 0) != 0)
                    continue;
                const QByteArray payload = QByteArray::fromStdString(line.substr(5)).trimmed();
                if (payload == "[DONE]") {
                    u.close();
                    // close raises the flag, but this answer ended normally, so it is lowered
                    // again for callers of cancelled.
                    u.cancelled = false;
                    co_return true;
                }
                const QJsonObject event = QJsonDocument::fromJson(payload).object();
                if (event.contains(QLatin1StringView("error"))) {
                    logLine(QStringLiteral("assistant: the model server sent an error event"));
                    co_return false;
                }
                const QString piece = choiceText(event, "delta");
                // A false from sink means that no more text is wanted; closing here leaves
                // cancelled set.
                if (!piece.isEmpty() && !co_await sink(piece)) {
                    u.close();
                    co_return false;
                }
            }
        }
        co_return true;
    } catch (const boost::system::system_error& e) {
        if (!u.cancelled)
            logLine(QStringLiteral("assistant: the answer was cut off: %1").arg(QString::fromStdString(e.code().message())));
    }
    co_return false;
}

awaitable<api::Envelope> AssistantRelay::command(const QString& request)
{
    Upstream& u = *m_upstream;
    QString failure;
    try {
        co_await u.send(QString::fromUtf8(commandPrompt), request, false);
        http::response_parser<http::string_body> p;
        p.body_limit(maxCommandAnswer);
        if (u.tls)
            co_await http::async_read(*u.tls, u.buffer, p, use_awaitable);
        else
            co_await http::async_read(u.tcp, u.buffer, p, use_awaitable);
        // The whole answer is in p by now, so the connection can go before parsing; the flag is
        // reset because nobody cancelled.
        u.close();
        u.cancelled = false;
        if (p.get().result_int() != 200) {
            failure = QStringLiteral("the model server answered HTTP %1").arg(p.get().result_int());
        } else {
            const QString text = choiceText(QJsonDocument::fromJson(QByteArray::fromStdString(p.get().body())).object(), "message");
            // Models may wrap the object in prose or a code fence, so the text from the first "{"
            // to the last "}" is taken. In Sure: {"command":"ls"} open is 6 and close is 21, which
            // gives 16 characters.
            const qsizetype open = text.indexOf(u'{'), close = text.lastIndexOf(u'}');
            const QJsonObject o = open >= 0 && close > open
                ? QJsonDocument::fromJson(text.mid(open, close - open + 1).toUtf8()).object()
                : QJsonObject();
            const QJsonValue command = o.value(QLatin1StringView("command"));
            const QJsonValue description = o.value(QLatin1StringView("description"));
            // The command must be a non-empty string, while a missing description just becomes an
            // empty one.
            if (command.isString() && !command.toString().isEmpty())
                co_return api::Envelope::ok(
                    api::CommandSuggestion{command.toString(), description.toString()}.toAnswerText());
            failure = QStringLiteral("the model's answer held no command");
        }
    } catch (const boost::system::system_error& e) {
        failure = QStringLiteral("the model server could not be reached: %1").arg(QString::fromStdString(e.code().message()));
    }
    logLine(QStringLiteral("assistant: ") + failure);
    co_return api::Envelope::failure(api::codes::unavailable, QStringLiteral("the assistant is unavailable: ") + failure);
}

} // namespace orvane::server
