/*
 * Carries assistant questions, command suggestions and streamed answer text to and from their wire
 * forms. Two pairs must stay in step: toAnswerText writes the marked JSON that fromAnswerText
 * finds, and sseEventsFor writes events that SseEventReader turns back into the same text. The
 * reader keeps unfinished lines and events between calls, so each stream needs its own reader.
 */
#include "api/assistant.h"

#include "api/envelope.h"

#include <QJsonDocument>

namespace orvane::api {

namespace {
const QString openMark = QStringLiteral("<结果>");
const QString closeMark = QStringLiteral("</结果>");
} // namespace

std::optional<AiRequest> AiRequest::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<AiRequest>(value, "question", error, [](JsonFields& f) {
        return AiRequest{f.text("question")};
    });
}

QJsonObject AiRequest::toJson() const
{
    return {{QStringLiteral("question"), question}};
}

std::optional<AiCommandRequest> AiCommandRequest::fromFields(const FieldMap& fields, QString* error)
{
    return readFields<AiCommandRequest>(fields, "command", error, [](TextFields& f) {
        return AiCommandRequest{f.text("cmd")};
    });
}

FieldList AiCommandRequest::toFields() const
{
    return {{QStringLiteral("cmd"), cmd}};
}

std::optional<CommandSuggestion> CommandSuggestion::fromAnswerText(const QString& text, QString* error)
{
    const qsizetype open = text.indexOf(openMark);
    // The closing mark is sought only after the opening one, so an earlier stray one is ignored.
    const qsizetype close = open < 0 ? -1 : text.indexOf(closeMark, open + openMark.size());
    if (open < 0 || close < 0)
        return parseFault<CommandSuggestion>(error, QStringLiteral("command answer: no %1…%2 in the text").arg(openMark, closeMark));
    // With "ok <结果>{}</结果>", open is 3, close is 9 and the mark has 4 characters, so mid(7, 2)
    // yields "{}".
    const QString inner = text.mid(open + openMark.size(), close - open - openMark.size());
    QString parseError;
    auto value = parseJsonBody(inner.toUtf8(), &parseError);
    if (!value)
        return parseFault<CommandSuggestion>(error, QStringLiteral("command answer: ") + parseError);
    return readObject<CommandSuggestion>(*value, "command answer", error, [](JsonFields& f) {
        return CommandSuggestion{f.text("command"), f.text("description")};
    });
}

QString CommandSuggestion::toAnswerText() const
{
    const QJsonObject o{{QStringLiteral("command"), command}, {QStringLiteral("description"), description}};
    // "<" only occurs inside the JSON's strings: escaped there, a text that
    // holds the closing mark cannot end the object early.
    QString inner = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // The JSON parser turns the escape back into "<", so the text survives the round trip.
    inner.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    return openMark + inner + closeMark;
}

QByteArray sseEventsFor(const QString& chunk)
{
    QString text = chunk;
    // Pairs go first; otherwise "\r\n" would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // "a\nb" becomes an event for "a", one with two empty data lines that reads back as "\n",
        // and one for "b".
        if (i > 0)
            out.append("data:\ndata:\n\n");
        if (!lines[i].isEmpty())
            out.append("data:").append(lines[i].toUtf8()).append("\n\n");
    }
    return out;
}

QStringList SseEventReader::feed(const QByteArray& bytes)
{
    QStringList out;
    m_pending.append(bytes);
    qsizetype start = 0;
    for (;;) {
        // A line is decoded only once its "\n" has arrived; UTF-8 never uses that byte inside a
        // longer character, so no character is cut.
        const qsizetype end = m_pending.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArray line = m_pending.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        takeLine(std::move(line), out);
        start = end + 1;
    }
    // The unfinished tail stays for the next call.
    m_pending.remove(0, start);
    return out;
}

void SseEventReader::takeLine(QByteArray line, QStringList& out)
{
    if (line.isEmpty()) {
        if (m_hasData) {
            QString text = m_data;
            // The first break goes, not the last: data lines "a" and "b" give "a\nb\n", then
            // "ab\n".
            const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
            if (firstBreak >= 0)
                text.remove(firstBreak, 1);
            out.append(text);
        }
        m_data.clear();
        m_hasData = false;
        return;
    }
    // Without this return, the empty field name would count as unknown.
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.left(colon);
    if (field == "data") {
        // Skips "data:" but keeps any space after it, so a chunk's leading spaces survive.
        m_data += QString::fromUtf8(line.mid(5)) + QLatin1Char('\n');
        m_hasData = true;
    } else if (field != "event" && field != "id" && field != "retry") {
        m_unknownField = true;
    }
}

} // namespace orvane::api
