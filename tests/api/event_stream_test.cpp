/*
 * Feeds event-stream bytes to SseEventReader and compares the joined text, first for hand-written
 * streams and then for those written by sseEventsFor. Because the reader keeps its state between
 * calls, the same bytes must give the same text however they are cut.
 */
#include "api/assistant.h"

#include <gtest/gtest.h>

using namespace orvane::api;

namespace {

// Zero feeds everything at once; a positive value feeds pieces of that many bytes to a single
// reader.
QString readAll(const QByteArray& bytes, qsizetype splitEvery = 0)
{
    SseEventReader reader;
    QString text;
    if (splitEvery <= 0) {
        for (const QString& t : reader.feed(bytes))
            text += t;
        return text;
    }
    for (qsizetype i = 0; i < bytes.size(); i += splitEvery)
        for (const QString& t : reader.feed(bytes.mid(i, splitEvery)))
            text += t;
    return text;
}

} // namespace

TEST(EventStream, TheReaderFollowsTheAssistantPanelsRules)
{
    struct Case {
        const char* stream;
        const char* text;
    } const cases[] = {
        {"data:chunk\n\n", "chunk"},
        {"data: spaced\n\n", " spaced"},          // the space after the colon is kept
        {"data:a\ndata:b\n\n", "ab\n"},            // two data lines: first break removed
        {"event:x\nid:1\nretry:5\ndata:y\n\n", "y"},
        {": keep-alive\n\ndata:z\n\n", "z"},
        {"data:a\r\n\r\ndata:b\r\n\r\n", "ab"},
        {"data:unfinished", ""},                  // no empty line, no event
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(QByteArray(c.stream)), QString::fromUtf8(c.text)) << c.stream;
}

// Cuts fall between bytes, not characters: with a split of 1, the four UTF-8 bytes of 😀 arrive in
// four calls.
TEST(EventStream, WrittenChunksReadBackExactlyAtEverySplit)
{
    const QString chunks[] = {
        QStringLiteral("plain"),
        QStringLiteral("two\nlines"),
        QStringLiteral("\n\nleading and trailing\n"),
        QStringLiteral("中文与 `代码`\r\nwindows"),
        QStringLiteral("data: not a field\n: nor a comment"),
        QStringLiteral("😀"),
    };
    for (const QString& chunk : chunks) {
        const QByteArray bytes = sseEventsFor(chunk);
        QString expected = chunk;
        // A Windows line break comes back as a plain one, the only change the round trip may make.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (qsizetype split : {0, 1, 2, 3, 7})
            EXPECT_EQ(readAll(bytes, split), expected) << chunk.toStdString() << " split " << split;
    }
    EXPECT_TRUE(sseEventsFor(QString()).isEmpty());
}

// The flag is off after known fields and turns on once a line with an unknown name has been read.
TEST(EventStream, AnUnknownFieldIsNoted)
{
    SseEventReader reader;
    reader.feed("data:a\n\n");
    EXPECT_FALSE(reader.sawUnknownField());
    reader.feed("oops:1\n\n");
    EXPECT_TRUE(reader.sawUnknownField());
}
