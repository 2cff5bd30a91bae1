// The timing file beside a session log: output bytes survive any split into
// chunks as text, the lines are asciicast version 2 that a JSON reader
// takes, and reading keeps what a cut file holds.
#include "core/logic/term/cast_file.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::core {
namespace {

// Puts an 80x24 header in front of bare event lines so that readCast accepts them, then joins the
// data of the events it returns. If reading fails, the failure is recorded and an empty array
// comes back, so the caller's comparison with non-empty text fails as well.
QByteArray decodedOutput(const QByteArray& lines)
{
    QString error;
    const std::optional<CastRecording> recording = readCast(CastEncoder::header(80, 24, 0, QString()) + lines, &error);
    EXPECT_TRUE(recording.has_value()) << error.toStdString();
    QByteArray out;
    // EXPECT_TRUE does not leave the function, so an empty optional still gets here; the empty
    // list keeps it from being dereferenced.
    for (const CastEvent& event : recording ? recording->events : QList<CastEvent>{})
        out += event.data;
    return out;
}

TEST(CastFile, OutputSplitAtEveryByteComesBackAsSent)
{
    // Escapes, control characters, quotes, backslashes, CJK and an emoji.
    const QByteArray sent = "\x1b[1;31m\xe6\x97\xa5\xe5\xbf\x97\x1b[0m \"q\" \\ tab\there\x07\x7f progress 10%\rprogress 99%\r\n"
                            "\xf0\x9f\x98\x80 end\x1b[2J\x1b[H";
    // Both ends are included, so the first and last rounds pass one empty chunk. Cuts also fall
    // inside characters: at 8 the first chunk is the seven-byte colour escape plus \xe6, and the
    // encoder has to hold that byte until \x97\xa5 arrives. That held state is why each round gets
    // a new encoder and both halves go through the same one.
    for (qsizetype cut = 0; cut <= sent.size(); ++cut) {
        CastEncoder encoder;
        QByteArray lines = encoder.output(0.5, QByteArrayView(sent).first(cut));
        lines += encoder.output(1.25, QByteArrayView(sent).sliced(cut));
        EXPECT_EQ(decodedOutput(lines), sent) << "cut at " << cut;
        // Each line is a JSON array of a time, a code and a text.
        for (const QByteArray& line : lines.split('\n')) {
            // Splitting text that ends in a line break leaves an empty last piece, which is not an
            // event.
            if (line.isEmpty())
                continue;
            QJsonParseError parseError;
            const QJsonArray event = QJsonDocument::fromJson(line, &parseError).array();
            ASSERT_EQ(parseError.error, QJsonParseError::NoError) << line.toStdString();
            ASSERT_EQ(event.size(), 3);
            EXPECT_TRUE(event[0].isDouble());
            EXPECT_EQ(event[1].toString(), QStringLiteral("o"));
        }
    }
}

TEST(CastFile, MalformedBytesBecomeReplacementCharacters)
{
    CastEncoder encoder;
    // The literal is in two parts because \xfeb would be read as one hex escape. The expected text
    // comes from Qt's own decoder, so the number of replacement characters has to match Qt's.
    EXPECT_EQ(decodedOutput(encoder.output(0, "a\xff\xfe" "b")), QString::fromUtf8("a\xff\xfe" "b").toUtf8());
    // A lone start of a sequence waits for its rest; what follows shows it was not one.
    CastEncoder cut;
    // \xe6 opens a three-byte sequence, so no line is written yet. The x in the next call cannot
    // continue it, and that call yields the replacement character followed by x.
    EXPECT_TRUE(cut.output(0, "\xe6").isEmpty());
    EXPECT_EQ(decodedOutput(cut.output(0.1, "x")), QString::fromUtf8("\xe6x").toUtf8());
}

TEST(CastFile, TheHeaderAndResizesReadBack)
{
    const QByteArray header = CastEncoder::header(132, 43, 1700000000, QStringLiteral("20240501093015-web"));
    const QJsonObject head = QJsonDocument::fromJson(header).object();
    EXPECT_EQ(head.value(QStringLiteral("version")).toInt(), 2);
    EXPECT_EQ(head.value(QStringLiteral("timestamp")).toInteger(), 1700000000);
    EXPECT_TRUE(header.endsWith('\n'));

    CastEncoder encoder;
    QString error;
    QByteArray content = header + encoder.output(0.25, "one") + CastEncoder::resize(1.5, 100, 30);
    // Written by hand because the input event has to be skipped and the next time runs backwards.
    // The 1.0 is raised to 1.5, the time of the resize, and not to 1.75: a skipped event does not
    // move the time that later ones are held to.
    content += "[1.75, \"i\", \"typed\"]\n[1.0, \"o\", \"earlier\"]\n";
    content += encoder.output(3, "two");
    const std::optional<CastRecording> recording = readCast(content, &error);
    ASSERT_TRUE(recording.has_value()) << error.toStdString();
    EXPECT_EQ(recording->width, 132);
    EXPECT_EQ(recording->height, 43);
    ASSERT_EQ(recording->events.size(), 4);  // the input event is skipped
    EXPECT_EQ(recording->events[1].kind, CastEvent::Kind::Resize);
    EXPECT_EQ(recording->events[1].cols, 100);
    EXPECT_EQ(recording->events[1].rows, 30);
    EXPECT_EQ(recording->events[2].time, 1.5) << "a time that runs backwards is held";
    EXPECT_EQ(recording->duration(), 3.0);
}

TEST(CastFile, ACutFileKeepsWhatPrecedesTheCutAndOtherFilesAreRefused)
{
    CastEncoder encoder;
    QByteArray whole = CastEncoder::header(80, 24, 0, QString()) + encoder.output(0.5, "kept");
    whole += encoder.output(0.75, "also kept");
    // The last line stops inside its string, so it is not valid JSON. It costs neither of the two
    // events before it, and lastCastTime falls back to 0.75, the last complete one.
    whole += "[1.0, \"o\", \"cut he";
    QString error;
    const std::optional<CastRecording> recording = readCast(whole, &error);
    ASSERT_TRUE(recording.has_value());
    EXPECT_EQ(recording->events.size(), 2);
    EXPECT_EQ(lastCastTime(whole), 0.75);
    EXPECT_EQ(lastCastTime(CastEncoder::header(80, 24, 0, QString())), 0.0);

    // In order: nothing at all, text that is not JSON, another version, a zero width and a missing
    // height.
    const QByteArray refused[] = {
        QByteArray(),
        QByteArray("plain log text\r\n"),
        QByteArray("{\"version\": 1, \"width\": 80, \"height\": 24}\n"),
        QByteArray("{\"version\": 2, \"width\": 0, \"height\": 24}\n"),
        QByteArray("{\"version\": 2, \"width\": 80}\n"),
    };
    for (const QByteArray& content : refused) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check for this one.
        QString why;
        EXPECT_FALSE(readCast(content, &why).has_value()) << content.toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
}

} // namespace
} // namespace orvane::core
