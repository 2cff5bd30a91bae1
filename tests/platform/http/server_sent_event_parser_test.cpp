// The event-stream reader fed whole, split at every byte, and with every
// line ending, against the events a browser's EventSource would deliver.
#include "platform/http/server_sent_event_parser.h"

#include <gtest/gtest.h>

using orvane::platform::ServerSentEvent;
using orvane::platform::ServerSentEventParser;

namespace {

QList<ServerSentEvent> parseInPieces(const QByteArray& stream, qsizetype split, qint64 limit = 1 << 20)
{
    ServerSentEventParser parser(limit);
    QList<ServerSentEvent> events = parser.feed(stream.left(split));
    events += parser.feed(stream.mid(split));
    return events;
}

QString describe(const QList<ServerSentEvent>& events)
{
    QString out;
    for (const ServerSentEvent& e : events)
        out += QStringLiteral("[%1|%2|%3]").arg(e.type, e.data, e.id);
    return out;
}

} // namespace

TEST(ServerSentEventParser, EveryFormSplitAtEveryByteGivesTheSameEvents)
{
    struct Case {
        const char* name;
        QByteArray stream;
        QString events;
    };
    const Case cases[] = {
        {"one data line", "data: hello\n\n", "[message|hello|]"},
        {"lines joined by line feeds", "data: a\ndata:b\ndata:  c\n\n", "[message|a\nb\n c|]"},
        {"type and id, id kept for later events", "event: delta\nid: 7\ndata: x\n\ndata: y\n\n", "[delta|x|7][message|y|7]"},
        {"comments and unknown fields ignored", ": keep-alive\nretry: 10\nfoo: bar\ndata: z\n\n", "[message|z|]"},
        {"CRLF line ends", "data: a\r\ndata: b\r\n\r\n", "[message|a\nb|]"},
        {"CR line ends", "data: a\rdata: b\r\r", "[message|a\nb|]"},
        {"an event without data is not delivered", "event: ping\n\ndata: after\n\n", "[message|after|]"},
        {"a field without a colon", "data\n\n", "[message||]"},
        {"an empty data field counts", "data\ndata\n\n", "[message|\n|]"},
        {"a byte-order mark at the start", "\xEF\xBB\xBF" "data: bom\n\n", "[message|bom|]"},
        {"an unfinished event at the end is dropped", "data: done\n\ndata: cut", "[message|done|]"},
        {"UTF-8 text", "data: \xE4\xBD\xA0\xE5\xA5\xBD\n\n", QStringLiteral("[message|你好|]")},
        {"an id with NUL is ignored", QByteArray("id: 1\ndata: a\n\nid: 2\0x\ndata: b\n\n", 32), "[message|a|1][message|b|1]"},
    };
    for (const Case& c : cases) {
        for (qsizetype split = 0; split <= c.stream.size(); ++split)
            EXPECT_EQ(describe(parseInPieces(c.stream, split)), c.events) << c.name << ", split at " << split;
        // One byte at a time.
        ServerSentEventParser parser(1 << 20);
        QList<ServerSentEvent> events;
        for (const char byte : c.stream)
            events += parser.feed(QByteArrayView(&byte, 1));
        EXPECT_EQ(describe(events), c.events) << c.name << ", byte by byte";
    }
}

TEST(ServerSentEventParser, AnEventOverTheLimitStopsTheReading)
{
    ServerSentEventParser parser(16);
    EXPECT_EQ(parser.feed("data: short\n\n").size(), 1);
    EXPECT_FALSE(parser.tooLarge());
    // Lines of one event count together, with or without line ends seen.
    EXPECT_TRUE(parser.feed("data: 0123456\ndata: 789abcdef").isEmpty());
    EXPECT_TRUE(parser.tooLarge());
    EXPECT_TRUE(parser.feed("\n\ndata: later\n\n").isEmpty());
}
