/*
 * Writes and reads terminal recordings in the asciicast version 2 format: a JSON header line
 * followed by one JSON array per event. CastEncoder turns output chunks into event lines and keeps
 * a UTF-8 character cut off at the end of a chunk in m_carry until the next one, so the chunks of
 * a stream must pass through the same encoder in order. For replay, readCast turns a whole
 * recording back into events, while lastCastTime looks for the last time stamp from the end.
 */
#include "core/logic/term/cast_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::core {

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 sequence that the
// chunk does not finish.
qsizetype cutTail(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    // Three bytes are enough, since a UTF-8 sequence has at most four. A chunk ending in E2 82
    // finds the lead byte E2 at back 2, which announces 3 bytes, so 2 are held back; with E2 82 AC
    // the sequence is complete and the result is 0.
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Fixed notation with six decimals, so 1.5 becomes 1.500000 and small values never turn into
// exponents. Negative times become 0.
QByteArray timeText(double time)
{
    return QByteArray::number(std::max(0.0, time), 'f', 6);
}

} // namespace

QByteArray CastEncoder::header(int cols, int rows, qint64 unixTime, const QString& title)
{
    QJsonObject env;
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    const QJsonObject head{{QStringLiteral("version"), 2},
                           {QStringLiteral("width"), cols},
                           {QStringLiteral("height"), rows},
                           {QStringLiteral("timestamp"), unixTime},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("env"), env}};
    // The compact form has no line breaks, which the format needs because the header must fit on
    // the first line.
    return QJsonDocument(head).toJson(QJsonDocument::Compact) + '\n';
}

// Copies unescaped stretches in one piece and escapes only quotes, backslashes and control
// characters. Bytes from 0x80 up pass unchanged, so the text must already be valid UTF-8.
void CastEncoder::appendJsonString(QByteArray& out, QByteArrayView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.reserve(out.size() + text.size() + text.size() / 8 + 16);
    const char* data = text.data();
    const qsizetype size = text.size();
    qsizetype run = 0;  // start of the bytes taken as they are
    for (qsizetype i = 0; i < size; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and be taken for control
        // characters.
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7f)
            continue;
        out.append(data + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    // The stretch after the last escaped byte; for text with nothing to escape this is all of it.
    out.append(data + run, size - run);
}

QByteArray CastEncoder::output(double time, QByteArrayView bytes)
{
    QByteArray line;
    appendOutput(line, time, bytes);
    return line;
}

void CastEncoder::appendOutput(QByteArray& out, double time, QByteArrayView bytes)
{
    QByteArray joined;
    QByteArrayView text = bytes;
    if (!m_carry.isEmpty()) {
        joined = m_carry + bytes.toByteArray();
        text = joined;
        m_carry.clear();
    }
    const qsizetype tail = cutTail(text);
    // Copied before the view is shortened, because text may point into joined, which ends with
    // this call.
    m_carry = text.last(tail).toByteArray();
    text.chop(tail);
    // A chunk that holds only the start of a character writes no line; its bytes appear with the
    // next chunk, under that chunk's time.
    if (text.isEmpty())
        return;
    QByteArray repaired;
    if (!text.isValidUtf8()) {
        // Going through QString replaces invalid bytes with U+FFFD, since a JSON line has to be
        // valid UTF-8.
        repaired = QString::fromUtf8(text).toUtf8();
        text = repaired;
    }
    out += '[' + timeText(time) + ", \"o\", \"";
    appendJsonString(out, text);
    out += "\"]\n";
}

QByteArray CastEncoder::resize(double time, int cols, int rows)
{
    return '[' + timeText(time) + ", \"r\", \"" + QByteArray::number(cols) + 'x' + QByteArray::number(rows) + "\"]\n";
}

// On failure nothing is returned and the reason goes to error, which must point to a string. Only
// a bad header is a failure; damaged events merely shorten the recording.
std::optional<CastRecording> readCast(const QByteArray& content, QString* error)
{
    const QList<QByteArray> lines = content.split('\n');
    QJsonParseError parseError;
    const QJsonDocument head = QJsonDocument::fromJson(lines.value(0), &parseError);
    if (!head.isObject() || head.object().value(QStringLiteral("version")).toInt() != 2) {
        *error = QStringLiteral("not an asciicast version 2 header");
        return std::nullopt;
    }
    CastRecording recording;
    recording.width = head.object().value(QStringLiteral("width")).toInt();
    recording.height = head.object().value(QStringLiteral("height")).toInt();
    if (recording.width <= 0 || recording.height <= 0 || recording.width > 10000 || recording.height > 10000) {
        *error = QStringLiteral("the header has no usable terminal size");
        return std::nullopt;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QJsonDocument line = QJsonDocument::fromJson(lines[i]);
        const QJsonArray event = line.array();
        // Reading stops at the first line that is no event, so a recording cut off in the middle
        // of a line keeps everything before it.
        if (!line.isArray() || event.size() < 3 || !event[0].isDouble() || !event[1].isString() || !event[2].isString())
            break;
        CastEvent e;
        // Times never run backwards in replay.
        e.time = std::max(event[0].toDouble(), recording.events.isEmpty() ? 0.0 : recording.events.last().time);
        const QString code = event[1].toString();
        if (code == QLatin1String("o")) {
            e.kind = CastEvent::Kind::Output;
            e.data = event[2].toString().toUtf8();
        } else if (code == QLatin1String("r")) {
            // A size such as "80x24" gives two parts. Missing or non-numeric parts become 0, and
            // the check below then drops the event.
            const QStringList size = event[2].toString().split(QLatin1Char('x'));
            e.kind = CastEvent::Kind::Resize;
            e.cols = size.value(0).toInt();
            e.rows = size.value(1).toInt();
            if (size.size() != 2 || e.cols <= 0 || e.rows <= 0 || e.cols > 10000 || e.rows > 10000)
                continue;
        } else {
            continue;
        }
        recording.events.append(std::move(e));
    }
    return recording;
}

// Walks back line by line and parses only until a time is found, so a half-written last line is
// passed over. The header is an object and yields no array, so a recording without events gives 0.
double lastCastTime(const QByteArray& content)
{
    qsizetype end = content.size();
    while (end > 0) {
        // The loop condition keeps end - 1 from becoming -1, which lastIndexOf would take as the
        // last byte of the content.
        const qsizetype start = content.lastIndexOf('\n', end - 1) + 1;
        const QJsonArray event = QJsonDocument::fromJson(content.mid(start, end - start)).array();
        if (!event.isEmpty() && event[0].isDouble())
            return event[0].toDouble();
        if (start == 0)
            break;
        end = start - 1;
    }
    return 0;
}

} // namespace orvane::core
