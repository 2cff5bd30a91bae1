#pragma once

#include "api/json_fields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::api {

/// POST /ai, JSON: one question; the answer is a server-sent-event stream.
struct AiRequest {
    QString question;

    static std::optional<AiRequest> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// POST /ai/command, a form: `cmd`, what the user wants done in the shell.
struct AiCommandRequest {
    QString cmd;

    static std::optional<AiCommandRequest> fromFields(const FieldMap& fields, QString* error = nullptr);
    FieldList toFields() const;
};

/// The answer of /ai/command: `data` is text holding a JSON object with
/// `command` and `description` between the marks "<结果>" and "</结果>".
struct CommandSuggestion {
    QString command;
    QString description;

    /// Finds the marked object in `text` (anything around it is ignored).
    static std::optional<CommandSuggestion> fromAnswerText(const QString& text, QString* error = nullptr);
    QString toAnswerText() const;
};

/// The bytes of server-sent events that make a reader of `SseEventReader`
/// append exactly `chunk`. A reader appends an event's data lines, each
/// followed by a line break, without the first line break: so each line of
/// the chunk is an event of its own ("data:" + line), and each line break
/// of the chunk is an event of two empty data lines. Carriage returns
/// become line breaks; an empty chunk gives no bytes.
QByteArray sseEventsFor(const QString& chunk);

/// Reads a server-sent-event stream as the assistant panel does: bytes in,
/// the text of each finished event out. Lines beginning with ":" are
/// comments; `event`, `id` and `retry` lines are ignored; any other field
/// is noted in `sawUnknownField` and ignored.
class SseEventReader {
public:
    /// Takes the next bytes (split anywhere, also inside a character) and
    /// returns the texts of the events they finished, in order.
    QStringList feed(const QByteArray& bytes);

    bool sawUnknownField() const { return m_unknownField; }

private:
    void takeLine(QByteArray line, QStringList& out);

    QByteArray m_pending;
    QString m_data;
    bool m_hasData = false;
    bool m_unknownField = false;
};

} // namespace orvane::api
