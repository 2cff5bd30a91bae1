// The assistant relayed from a loopback OpenAI-compatible endpoint.

#include "fake_model.h"
#include "server_fixture.h"

#include "api/assistant.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

using namespace orvane;
using namespace orvane::test;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

/// Reads /ai's event stream as the assistant panel does.
struct StreamRead {
    // Stays 0 if askAssistant throws before it has read the response header.
    int status = 0;
    std::string contentType;
    QString text;
    // Counts texts handed out by the event reader, not network reads; one read can carry several
    // events or only part of one.
    int events = 0;
    // Taken from the same clock as FakeModel::lastChunkAt, so the two can be compared. Stays 0
    // when no event arrived.
    qint64 firstEventAt = 0; // monotonic ms
    // Stays false after a read error and when askAssistant itself leaves early.
    bool ended = false;      // the server ended the stream
};

// Blocks until the stream ends, a read fails, or stopAfterEvents is reached; a negative value
// reads to the end. Failures up to the response header throw, while a later read error returns
// what was gathered so far.
StreamRead askAssistant(int port, const QString& question, int stopAfterEvents = -1)
{
    StreamRead out;
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port)));
    http::request<http::string_body> req{http::verb::post, "/ai", 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::accept, "text/event-stream");
    req.set(http::field::cache_control, "no-cache");
    req.set(http::field::content_type, "application/json");
    req.body() = QJsonDocument(api::AiRequest{question}.toJson()).toJson(QJsonDocument::Compact).toStdString();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    // A buffer_body hands over the body in pieces as they arrive; a string_body would collect the
    // whole answer and hide when each event came.
    http::response_parser<http::buffer_body> parser;
    // Lifts the parser's default cap, because the length of a stream is not known in advance.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    http::read_header(stream, buffer, parser);
    out.status = int(parser.get().result_int());
    out.contentType = std::string(parser.get()[http::field::content_type]);
    api::SseEventReader reader;
    char chunk[4096];
    while (!parser.is_done()) {
        // Both fields must be set again before each read, since the parser moves them on as it
        // fills the chunk.
        parser.get().body().data = chunk;
        parser.get().body().size = sizeof chunk;
        beast::error_code ec;
        http::read_some(stream, buffer, parser, ec);
        // need_buffer only says that the chunk has been used up, so its bytes are still handled
        // below. Other errors end the read with ended left false.
        if (ec && ec != http::error::need_buffer)
            return out;
        // After the read, size holds the room left over: with 3996 of 4096 still unused, the first
        // 100 bytes are new.
        const QByteArray bytes(chunk, qsizetype(sizeof chunk - parser.get().body().size));
        // The same reader serves the whole response, because a read may stop in the middle of an
        // event or of a UTF-8 character.
        for (const QString& t : reader.feed(bytes)) {
            if (out.events++ == 0)
                out.firstEventAt = monotonicMs();
            out.text += t;
        }
        // Checked after all events of one read are added, so the count can pass the limit when
        // several arrive together.
        if (stopAfterEvents >= 0 && out.events >= stopAfterEvents) {
            stream.socket().close(); // the user closed the panel, or the program
            return out;
        }
    }
    // Reached only once the parser has seen the complete body; a connection dropped inside a
    // chunked body returns above instead.
    out.ended = true;
    return out;
}

// The model must already be listening, since its base URL contains the port it was given.
QStringList aiArgs(const FakeModel& model)
{
    return {QStringLiteral("--ai-base-url"), model.baseUrl(), QStringLiteral("--ai-model"), QStringLiteral("test-model"),
        QStringLiteral("--ai-key"), QStringLiteral("sk-test-secret")};
}

} // namespace

TEST(Assistant, ManySmallEventsArriveAsTheAnswerInOrder)
{
    QStringList chunks;
    QString expected;
    for (int i = 0; i < 400; ++i) {
        // The newline case is tested first, so 49, also a multiple of 7, gives a newline; 7 gives
        // the three-byte character and 8 gives "8". Newlines matter because they also separate
        // lines in an event stream.
        const QString c = i % 50 == 49 ? QStringLiteral("\n") : (i % 7 == 0 ? QStringLiteral("字") : QString::number(i % 10));
        chunks << c;
        expected += c;
    }
    chunks << QStringLiteral("```sh\nls -la\n```\n");
    expected += chunks.last();
    // Declared before the server and therefore destroyed after it: ~FakeModel joins its connection
    // threads, and one may still be waiting for the server to close its socket.
    FakeModel model({.chunks = chunks});
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, aiArgs(model));
    const StreamRead read = askAssistant(server.process().port(), QStringLiteral("如何列出文件？"));
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(read.contentType, "text/event-stream; charset=utf-8");
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(read.text, expected);
    // The model was asked for a stream of the configured model, with the key.
    const QJsonObject asked = model.lastRequest();
    EXPECT_EQ(asked.value(QStringLiteral("model")).toString(), QStringLiteral("test-model"));
    EXPECT_TRUE(asked.value(QStringLiteral("stream")).toBool());
    EXPECT_EQ(asked.value(QStringLiteral("messages")).toArray().last().toObject().value(QStringLiteral("content")).toString(),
        QStringLiteral("如何列出文件？"));
    EXPECT_EQ(model.lastAuthorization(), QStringLiteral("Bearer sk-test-secret"));
    EXPECT_FALSE(server.process().log().contains(QStringLiteral("sk-test-secret")));
}

TEST(Assistant, AnAnswerCutOffByTheModelEndsTheStreamWithWhatArrived)
{
    FakeModel model({.chunks = {QStringLiteral("one "), QStringLiteral("two "), QStringLiteral("three")}, .delayBetweenMs = 10, .cutOff = true});
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, aiArgs(model));
    const StreamRead read = askAssistant(server.process().port(), QStringLiteral("q"));
    EXPECT_EQ(read.text, QStringLiteral("one two three"));
    // The model's chunked body was broken off, yet the client must still see its own stream end in
    // good order.
    EXPECT_TRUE(read.ended);
    EXPECT_FALSE(server.process().waitForLog(QStringLiteral("assistant: the answer was cut off")).isEmpty());
    // The server goes on.
    EXPECT_EQ(server.client().get(QStringLiteral("/health")).status, 200);
}

TEST(Assistant, ASlowModelIsRelayedPieceByPieceAsItAnswers)
{
    // The pieces leave at about 800, 1200, 1600 and 2000 ms. A relay that held the answer until it
    // was complete would deliver its first event after the last piece was sent.
    FakeModel model({.chunks = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, .delayBeforeFirstMs = 800, .delayBetweenMs = 400});
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, aiArgs(model));
    const StreamRead read = askAssistant(server.process().port(), QStringLiteral("q"));
    EXPECT_EQ(read.text, QStringLiteral("abcd"));
    // The first piece reached the client before the model had sent its last.
    EXPECT_GT(read.firstEventAt, 0);
    EXPECT_LT(read.firstEventAt, model.lastChunkAt());
}

TEST(Assistant, AClientLeavingMidAnswerCancelsTheUpstreamRequest)
{
    QStringList chunks;
    for (int i = 0; i < 400; ++i)
        chunks << QStringLiteral("word ");
    // The full answer would take about 10 seconds (399 pauses of 25 ms), which leaves time for the
    // cancellation to show before the script runs out.
    FakeModel model({.chunks = chunks, .delayBetweenMs = 25});
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, aiArgs(model));
    const StreamRead read = askAssistant(server.process().port(), QStringLiteral("q"), 3);
    EXPECT_EQ(read.events, 3);
    QElapsedTimer t;
    t.start();
    // The 20 second limit is longer than the whole script, so a relay that never cancels ends the
    // loop through finished().
    while (!model.peerLeft() && !model.finished() && t.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_TRUE(model.peerLeft());
    // peerLeft can also be set when the closing event fails to send, so the count shows that the
    // break came mid-answer.
    EXPECT_LT(model.chunksSent(), 400);
}

TEST(Assistant, TheCommandSuggestionComesBetweenItsMarks)
{
    // The JSON sits inside prose, so parsing the whole answer as JSON would fail.
    FakeModel model({.answer = QStringLiteral("Here: {\"command\": \"du -sh * | sort -h\", \"description\": \"按大小列出\"}")});
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, aiArgs(model));
    const api::Envelope e = server.client()
                                .postForm(QStringLiteral("/ai/command"), api::AiCommandRequest{QStringLiteral("哪些文件最大")}.toFields())
                                .envelope();
    ASSERT_TRUE(e.success) << e.message.toStdString();
    QString error;
    auto s = api::CommandSuggestion::fromAnswerText(e.data.toString(), &error);
    // Stops the test here when nothing was parsed, because the next lines dereference s.
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(s->command, QStringLiteral("du -sh * | sort -h"));
    EXPECT_EQ(s->description, QStringLiteral("按大小列出"));
    // This flag also makes the fake send its answer text; a streamed request would get its chunks,
    // which are empty here.
    EXPECT_FALSE(model.lastRequest().value(QStringLiteral("stream")).toBool());
}

TEST(Assistant, WithoutAModelOrWithABrokenOneBothEndpointsAnswerAClearError)
{
    ServerFixture server;
    // Started without model arguments, so both endpoints must name the missing option in their
    // error.
    ORVANE_START_SERVER(server, Backend::Sqlite);
    const api::Envelope chat = server.client().postJson(QStringLiteral("/ai"), api::AiRequest{QStringLiteral("q")}.toJson()).envelope();
    EXPECT_FALSE(chat.success);
    EXPECT_TRUE(chat.message.contains(QStringLiteral("--ai-base-url"))) << chat.message.toStdString();
    const api::Envelope cmd = server.client().postForm(QStringLiteral("/ai/command"), {{QStringLiteral("cmd"), QStringLiteral("x")}}).envelope();
    EXPECT_FALSE(cmd.success);
    EXPECT_TRUE(cmd.message.contains(QStringLiteral("--ai-base-url")));

    FakeModel failing({.status = 500});
    ServerFixture second;
    ORVANE_START_SERVER(second, Backend::Sqlite, aiArgs(failing));
    const api::Envelope refused = second.client().postJson(QStringLiteral("/ai"), api::AiRequest{QStringLiteral("q")}.toJson()).envelope();
    // The model's 500 becomes a 503 for the client, with the original status kept in the message.
    EXPECT_EQ(refused.code, QStringLiteral("503"));
    EXPECT_TRUE(refused.message.contains(QStringLiteral("HTTP 500"))) << refused.message.toStdString();
    // A body without a question gives 400 although the model is failing, so bad input takes
    // precedence over the model's error.
    EXPECT_EQ(second.client().postJson(QStringLiteral("/ai"), {}).envelope().code, QStringLiteral("400"));
}

TEST(Assistant, QuestionsAreLimitedPerClientAddress)
{
    FakeModel model({.chunks = {QStringLiteral("ok")}});
    ServerFixture server;
    QStringList args = aiArgs(model);
    args << QStringLiteral("--ai-per-client") << QStringLiteral("2");
    ORVANE_START_SERVER(server, Backend::Sqlite, args);
    // Each call opens a new connection, so a limit counted per connection would never be reached.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(askAssistant(server.process().port(), QStringLiteral("q")).text, QStringLiteral("ok"));
    const api::Envelope third = server.client().postJson(QStringLiteral("/ai"), api::AiRequest{QStringLiteral("q")}.toJson()).envelope();
    EXPECT_EQ(third.code, QStringLiteral("429"));
    // The refused question must not have reached the model.
    EXPECT_EQ(model.requests(), 2);
}

TEST(Assistant, SigtermEndsOpenStreamsAndTheServerExits)
{
    QStringList chunks;
    for (int i = 0; i < 1000; ++i)
        chunks << QStringLiteral("x");
    // About 30 seconds of answer, so the stop below falls in the middle of it.
    FakeModel model({.chunks = chunks, .delayBetweenMs = 30});
    ServerFixture server;
    ORVANE_START_SERVER(server, Backend::Sqlite, aiArgs(model));
    StreamRead read;
    // Reading blocks until the stream ends, so it needs its own thread. The result is looked at
    // only after join.
    std::thread reader([&] { read = askAssistant(server.process().port(), QStringLiteral("q")); });
    QElapsedTimer t;
    t.start();
    // Waits until the answer is under way, so that the stop meets an open stream.
    while (model.chunksSent() < 5 && t.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_EQ(server.process().stop(), 0);
    reader.join();
    // The client must get a proper end of stream, not a dropped connection.
    EXPECT_TRUE(read.ended);
    EXPECT_GE(read.events, 5);
    EXPECT_LT(read.events, 1000);
}
