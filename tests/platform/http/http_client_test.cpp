// The HTTP policy against servers on loopback written here: what a server
// receives (token, methods, bodies), what the client makes of what it
// answers (redirects, sizes, streams), and servers that never answer.
#include "platform/http/http_client.h"
#include "support/scripted_http_server.h"
#include "support/silent_listener.h"
#include "support/wait_until.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace orvane;
using platform::HttpClient;
using platform::HttpError;
using platform::HttpFormPart;
using platform::HttpPolicy;
using platform::HttpReply;
using platform::HttpRequest;
using platform::ServerSentEvent;
using test::ReceivedRequest;
using test::ScriptedHttpServer;
using Kind = HttpError::Kind;

namespace {

std::optional<HttpReply> sendAndWait(HttpClient& client, const HttpRequest& request, int timeoutMs = 20000)
{
    std::optional<HttpReply> reply;
    QObject context;
    client.send(request, &context, [&](const HttpReply& r) { reply = r; });
    test::waitUntil([&] { return reply.has_value(); }, timeoutMs);
    return reply;
}

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::None: return "None";
    case Kind::Refused: return "Refused";
    case Kind::Invalid: return "Invalid";
    case Kind::Connect: return "Connect";
    case Kind::Timeout: return "Timeout";
    case Kind::TooLarge: return "TooLarge";
    case Kind::Redirect: return "Redirect";
    case Kind::Network: return "Network";
    case Kind::Protocol: return "Protocol";
    case Kind::Local: return "Local";
    case Kind::Canceled: return "Canceled";
    }
    return "?";
}

// A server that answers every request with the same bytes.
ScriptedHttpServer::Handler always(QByteArray answer)
{
    return [answer](const ReceivedRequest&, QTcpSocket* socket) { ScriptedHttpServer::reply(socket, answer); };
}

QByteArray redirectTo(int status, const QUrl& target)
{
    return ScriptedHttpServer::answer(status, "moved", {{"Location", target.toEncoded()}});
}

} // namespace

TEST(HttpPolicy, HttpsEverywhereAndPlainHttpOnlyToALoopbackNumber)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // Only parsed: nothing here is resolved or reached.
    const Case cases[] = {
        {"https://cloud.invalid/api/login", true},
        {"https://10.0.0.1:8443/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.200.3.4/x", true},
        {"http://[::1]:80/x", true},
        {"http://localhost/x", false}, // a name is not resolved to decide
        {"http://cloud.invalid/x", false},
        {"http://10.0.0.1/x", false},
        {"http://[::2]/x", false},
        {"https://user:secret@cloud.invalid/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/hostname", false},
        {"ws://127.0.0.1/x", false},
        {"", false},
        {"https:///nohost", false},
    };
    for (const Case& c : cases) {
        const HttpError error = HttpPolicy::check(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(!error.failed(), c.allowed) << c.url;
        if (error.failed()) {
            EXPECT_EQ(error.kind, Kind::Refused) << c.url;
        }
    }
}

TEST(HttpPolicy, AnOriginIsSchemeHostAndPort)
{
    const QUrl base(QStringLiteral("https://cloud.invalid/api"));
    EXPECT_TRUE(HttpPolicy::sameOrigin(base, QUrl(QStringLiteral("https://CLOUD.invalid:443/other?x=1"))));
    EXPECT_FALSE(HttpPolicy::sameOrigin(base, QUrl(QStringLiteral("https://cloud.invalid:444/api"))));
    EXPECT_FALSE(HttpPolicy::sameOrigin(base, QUrl(QStringLiteral("http://cloud.invalid/api"))));
    EXPECT_FALSE(HttpPolicy::sameOrigin(base, QUrl(QStringLiteral("https://evil.invalid/api"))));
    EXPECT_FALSE(HttpPolicy::sameOrigin(base, QUrl(QStringLiteral("https://sub.cloud.invalid/api"))));
}

TEST(HttpClient, ARefusedAddressFailsWithoutAConnection)
{
    // The server listens on loopback, but the address names it by a name.
    ScriptedHttpServer server(always(ScriptedHttpServer::answer(200, "hello")));
    ASSERT_TRUE(server.listening());
    HttpClient client;
    const auto reply = sendAndWait(client, HttpRequest::get(QUrl(QStringLiteral("http://localhost:%1/").arg(server.port()))));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error.kind, Kind::Refused);
    EXPECT_FALSE(reply->error.text.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HttpClient, TheTokenReachesItsOriginAndNoOtherEvenThroughRedirects)
{
    // first → other (another port, so another origin) → first again.
    std::unique_ptr<ScriptedHttpServer> other;
    ScriptedHttpServer first([&](const ReceivedRequest& request, QTcpSocket* socket) {
        if (request.path == "/start")
            ScriptedHttpServer::reply(socket, redirectTo(302, other->url(QStringLiteral("/hop"))));
        else
            ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(200, "end"));
    });
    other = std::make_unique<ScriptedHttpServer>([&](const ReceivedRequest&, QTcpSocket* socket) {
        ScriptedHttpServer::reply(socket, redirectTo(307, first.url(QStringLiteral("/end"))));
    });
    ASSERT_TRUE(first.listening() && other->listening());

    HttpClient client;
    HttpRequest request = HttpRequest::get(first.url(QStringLiteral("/start")));
    request.token = {"itoken", "secret-token"};
    request.setHeader("Authorization", "Bearer also-secret");
    request.setHeader("X-Plain", "kept");
    const auto reply = sendAndWait(client, request);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok()) << reply->error.text.toStdString();
    EXPECT_EQ(reply->body, "end");
    EXPECT_EQ(reply->url, first.url(QStringLiteral("/end")));

    ASSERT_EQ(first.requests().size(), 2);
    ASSERT_EQ(other->requests().size(), 1);
    for (const ReceivedRequest& seen : first.requests()) {
        EXPECT_EQ(seen.header("itoken"), "secret-token") << seen.path.toStdString();
        EXPECT_EQ(seen.header("Authorization"), "Bearer also-secret") << seen.path.toStdString();
    }
    bool present = true;
    other->requests()[0].header("itoken", &present);
    EXPECT_FALSE(present) << "the token went to another origin";
    other->requests()[0].header("Authorization", &present);
    EXPECT_FALSE(present) << "credentials went to another origin";
    EXPECT_EQ(other->requests()[0].header("X-Plain"), "kept");
}

TEST(HttpClient, RedirectsAreCheckedByTheSameRuleAndCounted)
{
    ScriptedHttpServer target(always(ScriptedHttpServer::answer(200, "never")));
    ScriptedHttpServer toName([&](const ReceivedRequest&, QTcpSocket* socket) {
        ScriptedHttpServer::reply(socket, redirectTo(302, QUrl(QStringLiteral("http://localhost:%1/").arg(target.port()))));
    });
    std::unique_ptr<ScriptedHttpServer> loop;
    loop = std::make_unique<ScriptedHttpServer>([&](const ReceivedRequest&, QTcpSocket* socket) {
        ScriptedHttpServer::reply(socket, redirectTo(302, loop->url(QStringLiteral("/again"))));
    });
    ASSERT_TRUE(target.listening() && toName.listening() && loop->listening());
    HttpClient client;

    auto reply = sendAndWait(client, HttpRequest::get(toName.url(QStringLiteral("/"))));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error.kind, Kind::Redirect) << kindName(reply->error.kind);
    EXPECT_TRUE(target.requests().isEmpty());

    HttpRequest request = HttpRequest::get(loop->url(QStringLiteral("/")));
    request.limits.maxRedirects = 3;
    reply = sendAndWait(client, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error.kind, Kind::Redirect) << kindName(reply->error.kind);
    EXPECT_EQ(loop->requests().size(), 4); // the first request and three redirects followed
}

TEST(HttpClient, ARedirectKeepsOrDropsTheMethodAndBodyAsBrowsersDo)
{
    struct Case {
        int status;
        QByteArray method;
        QByteArray body;
    };
    const Case cases[] = {
        {301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""}, {307, "POST", R"({"a":1})"}, {308, "POST", R"({"a":1})"},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server([&](const ReceivedRequest& request, QTcpSocket* socket) {
            if (request.path == "/form")
                ScriptedHttpServer::reply(socket, redirectTo(c.status, QUrl(QStringLiteral("/next"))));
            else
                ScriptedHttpServer::reply(socket, ScriptedHttpServer::answer(200, "ok"));
        });
        HttpClient client;
        const auto reply = sendAndWait(client, HttpRequest::json("POST", server.url(QStringLiteral("/form")),
                                                                 QJsonDocument(QJsonObject{{"a", 1}})));
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->ok()) << c.status << " " << reply->error.text.toStdString();
        ASSERT_EQ(server.requests().size(), 2) << c.status;
        const ReceivedRequest& second = server.requests()[1];
        EXPECT_EQ(second.method, c.method) << c.status;
        EXPECT_EQ(second.body, c.body) << c.status;
        bool typed = false;
        second.header("Content-Type", &typed);
        EXPECT_EQ(typed, !c.body.isEmpty()) << c.status;
    }
}

TEST(HttpClient, JsonAndMultipartBodiesArriveAsWritten)
{
    ScriptedHttpServer server(always(ScriptedHttpServer::answer(201, R"({"success":true})", {{"X-Answer", "yes"}})));
    HttpClient client;

    const QJsonObject object{{"name", QStringLiteral("主机")}, {"count", 3}};
    auto reply = sendAndWait(client, HttpRequest::json("PUT", server.url(QStringLiteral("/json")), QJsonDocument(object)));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok());
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->header("x-answer"), "yes");
    EXPECT_EQ(reply->body, R"({"success":true})");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "PUT");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(server.requests()[0].body).object(), object);

    const QByteArray file("\x89PNG\r\n--not-a-boundary\r\n\0binary", 30);
    reply = sendAndWait(client, HttpRequest::multipart(server.url(QStringLiteral("/upload")),
                                                       {{"title", "a \"quoted\" name", {}, {}},
                                                        {"file", file, QStringLiteral("图.png"), "image/png"}}));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok());
    ASSERT_EQ(server.requests().size(), 2);
    const ReceivedRequest& upload = server.requests()[1];
    EXPECT_EQ(upload.method, "POST");
    const QByteArray type = upload.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    const QByteArray boundary = "--" + type.mid(type.indexOf('=') + 1);
    // The parts between the boundary lines.
    QList<QByteArray> parts;
    qsizetype at = upload.body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype next = upload.body.indexOf(boundary, at + boundary.size());
        if (next < 0)
            break;
        parts.append(upload.body.mid(at + boundary.size() + 2, next - at - boundary.size() - 4));
        at = next;
    }
    EXPECT_TRUE(upload.body.endsWith(boundary + "--\r\n"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], "Content-Disposition: form-data; name=\"title\"\r\n\r\na \"quoted\" name");
    EXPECT_EQ(parts[1], "Content-Disposition: form-data; name=\"file\"; filename=\"" + QStringLiteral("图.png").toUtf8()
                            + "\"\r\nContent-Type: image/png\r\n\r\n" + file);
}

TEST(HttpClient, ABodyOverTheLimitFailsWithAndWithoutALength)
{
    const QByteArray big(64 * 1024, 'x');
    ScriptedHttpServer withLength(always(ScriptedHttpServer::answer(200, big)));
    // No length: the body runs until the server closes.
    ScriptedHttpServer withoutLength([&](const ReceivedRequest&, QTcpSocket* socket) {
        ScriptedHttpServer::reply(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    });
    HttpClient client;
    for (ScriptedHttpServer* server : {&withLength, &withoutLength}) {
        HttpRequest request = HttpRequest::get(server->url(QStringLiteral("/big")));
        request.limits.maxBodyBytes = 16 * 1024;
        auto reply = sendAndWait(client, request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->error.kind, Kind::TooLarge) << kindName(reply->error.kind);
        EXPECT_TRUE(reply->body.isEmpty());

        request.limits.maxBodyBytes = big.size();
        reply = sendAndWait(client, request);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->ok()) << reply->error.text.toStdString();
        EXPECT_EQ(reply->body, big);
    }
}

TEST(HttpClient, ASinkTakesTheBodyAndItsErrorStopsTheExchange)
{
    const QByteArray big(256 * 1024, 'y');
    ScriptedHttpServer server([&](const ReceivedRequest& request, QTcpSocket* socket) {
        ScriptedHttpServer::reply(socket, request.path == "/missing" ? ScriptedHttpServer::answer(404, "not here")
                                                                      : ScriptedHttpServer::answer(200, big));
    });
    HttpClient client;
    QByteArray written;
    HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/file")));
    request.sink = [&](const QByteArray& bytes) {
        written += bytes;
        return QString();
    };
    auto reply = sendAndWait(client, request);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok());
    EXPECT_TRUE(reply->body.isEmpty());
    EXPECT_EQ(written, big);

    // A status other than 2xx keeps its body in the reply, away from the sink.
    written.clear();
    request.url = server.url(QStringLiteral("/missing"));
    reply = sendAndWait(client, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_FALSE(reply->error.failed());
    EXPECT_EQ(reply->body, "not here");
    EXPECT_TRUE(written.isEmpty());

    request.url = server.url(QStringLiteral("/file"));
    request.sink = [](const QByteArray&) { return QStringLiteral("disk full"); };
    reply = sendAndWait(client, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error.kind, Kind::Local);
    EXPECT_EQ(reply->error.text, QStringLiteral("disk full"));
}

TEST(HttpClient, SilentServersRunIntoTheirLimits)
{
    test::SilentListener silent;
    ASSERT_TRUE(silent.listening());
    // Headers, then nothing more: a body that never comes.
    ScriptedHttpServer stalled([](const ReceivedRequest&, QTcpSocket* socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nstart");
    });
    struct Case {
        const char* name;
        QUrl url;
        int connectMs, totalMs, idleMs;
        Kind kind;
    };
    const QString silentPort = QString::number(silent.port());
    const Case cases[] = {
        // The TCP connection is taken but the TLS handshake never answered.
        {"https handshake", QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(silentPort)), 300, 20000, 0, Kind::Connect},
        {"http request never answered", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silentPort)), 20000, 300, 0, Kind::Timeout},
        {"a body that stops", stalled.url(QStringLiteral("/")), 20000, 20000, 300, Kind::Timeout},
        {"a body that stops, whole limit", stalled.url(QStringLiteral("/")), 20000, 300, 0, Kind::Timeout},
        {"nothing listening", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(test::closedLoopbackPort())), 20000, 20000, 0,
         Kind::Connect},
    };
    HttpClient client;
    for (const Case& c : cases) {
        HttpRequest request = HttpRequest::get(c.url);
        request.limits.connectMs = c.connectMs;
        request.limits.totalMs = c.totalMs;
        request.limits.idleMs = c.idleMs;
        const auto reply = sendAndWait(client, request, 10000);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->error.kind, c.kind) << c.name << ": " << kindName(reply->error.kind) << " "
                                             << reply->error.text.toStdString();
        EXPECT_TRUE(reply->body.isEmpty()) << c.name;
    }
    EXPECT_GE(silent.accepted(), 2);
}

TEST(HttpClient, AGoneCallerHearsNothingAndItsExchangeStops)
{
    test::SilentListener silent;
    HttpClient client;
    bool called = false;
    {
        QObject context;
        client.send(HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()))), &context,
                    [&](const HttpReply&) { called = true; });
        ASSERT_TRUE(test::waitUntil([&] { return silent.openConnections() == 1; }, 10000));
    }
    EXPECT_TRUE(test::waitUntil([&] { return silent.openConnections() == 0; }, 10000));
    EXPECT_FALSE(called);

    // abort() ends a call at once with Canceled.
    std::optional<HttpReply> reply;
    QPointer<platform::HttpCall> call = client.send(HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()))));
    QObject::connect(call, &platform::HttpCall::finished, [&](const HttpReply& r) { reply = r; });
    call->abort();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error.kind, Kind::Canceled);
}

namespace {

struct StreamOutcome {
    QList<ServerSentEvent> events;
    std::optional<HttpReply> end;
};

StreamOutcome streamAndWait(HttpClient& client, const HttpRequest& request)
{
    StreamOutcome outcome;
    QObject context;
    int ends = 0;
    client.stream(request, &context, [&](const ServerSentEvent& event) { outcome.events.append(event); },
                  [&](const HttpReply& reply) {
                      outcome.end = reply;
                      ++ends;
                  });
    test::waitUntil([&] { return outcome.end.has_value(); }, 20000);
    // Let a wrongly retried stream show itself.
    test::waitUntil([] { return false; }, 200);
    EXPECT_LE(ends, 1);
    return outcome;
}

} // namespace

TEST(HttpClient, AStreamDeliversEachEventAsItArrivesWritten)
{
    const QByteArray stream = ": hello\r\nevent: delta\ndata: 你\r\n\r\ndata: 好\rid: 2\r\rdata: last\n\n";
    // The stream written one byte per turn of the event loop, then closed.
    ScriptedHttpServer server([&](const ReceivedRequest&, QTcpSocket* socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
        auto* timer = new QTimer(socket);
        auto at = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, at, stream] {
            if (*at == stream.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(stream.mid((*at)++, 1));
            socket->flush();
        });
        timer->start(1);
    });
    HttpClient client;
    HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/events")));
    request.limits = platform::HttpLimits::stream();
    request.token = {"itoken", "t"};
    const StreamOutcome outcome = streamAndWait(client, request);
    ASSERT_TRUE(outcome.end);
    EXPECT_TRUE(outcome.end->ok()) << outcome.end->error.text.toStdString();
    ASSERT_EQ(outcome.events.size(), 3);
    EXPECT_EQ(outcome.events[0].type, QStringLiteral("delta"));
    EXPECT_EQ(outcome.events[0].data, QStringLiteral("你"));
    EXPECT_EQ(outcome.events[1].data, QStringLiteral("好"));
    EXPECT_EQ(outcome.events[1].id, QStringLiteral("2"));
    EXPECT_EQ(outcome.events[2].data, QStringLiteral("last"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Accept"), "text/event-stream");
    EXPECT_EQ(server.requests()[0].header("itoken"), "t");
}

TEST(HttpClient, AStreamCutOffEndsOnceWithAnErrorAndIsNotReopened)
{
    // Chunked, and the connection reset in the middle of a chunk.
    ScriptedHttpServer server([](const ReceivedRequest&, QTcpSocket* socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "d\r\ndata: first\n\n\r\n"
                      "20\r\ndata: cut");
        socket->flush();
        QTimer::singleShot(100, socket, [socket] { socket->abort(); });
    });
    HttpClient client;
    HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/events")));
    request.limits = platform::HttpLimits::stream();
    const StreamOutcome outcome = streamAndWait(client, request);
    ASSERT_TRUE(outcome.end);
    EXPECT_EQ(outcome.end->error.kind, Kind::Network) << kindName(outcome.end->error.kind);
    ASSERT_EQ(outcome.events.size(), 1);
    EXPECT_EQ(outcome.events[0].data, QStringLiteral("first"));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(HttpClient, AStreamThatIsNotAnEventStreamOrTooLargeFails)
{
    struct Case {
        const char* name;
        QByteArray answer;
        Kind kind;
        int status;
    };
    const Case cases[] = {
        {"not an event stream", ScriptedHttpServer::answer(200, "data: x\n\n", {{"Content-Type", "text/plain"}}), Kind::Protocol, 200},
        {"an event over the limit",
         "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\ndata: " + QByteArray(4096, 'z')
             + "\n\n",
         Kind::TooLarge, 200},
        // Not an error of the transport: the status says it.
        {"refused by the server", ScriptedHttpServer::answer(401, R"({"success":false})"), Kind::None, 401},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server(always(c.answer));
        HttpClient client;
        HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/events")));
        request.limits = platform::HttpLimits::stream();
        request.limits.maxBodyBytes = 1024;
        const StreamOutcome outcome = streamAndWait(client, request);
        ASSERT_TRUE(outcome.end) << c.name;
        EXPECT_EQ(outcome.end->error.kind, c.kind) << c.name << ": " << kindName(outcome.end->error.kind);
        EXPECT_EQ(outcome.end->status, c.status) << c.name;
        EXPECT_TRUE(outcome.events.isEmpty()) << c.name;
    }
}

TEST(HttpClient, AMalformedHeaderIsRefusedBeforeSending)
{
    ScriptedHttpServer server(always(ScriptedHttpServer::answer(200)));
    HttpClient client;
    HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/")));
    request.token = {"itoken", "a\r\nX-Injected: 1"};
    const auto reply = sendAndWait(client, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error.kind, Kind::Invalid);
    EXPECT_TRUE(server.requests().isEmpty());
}
