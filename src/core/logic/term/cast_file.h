#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// One event of a timed recording: `time` seconds after its start, output
/// (`Output`, the bytes the terminal was sent) or a new terminal size
/// (`Resize`, `cols` × `rows`).
struct CastEvent {
    enum class Kind { Output, Resize };
    double time = 0;
    Kind kind = Kind::Output;
    QByteArray data;
    int cols = 0;
    int rows = 0;
};

/// A timed recording as read from its file.
struct CastRecording {
    int width = 80;
    int height = 24;
    QList<CastEvent> events;
    /// The time of the last event (0 without any).
    double duration() const { return events.isEmpty() ? 0 : events.last().time; }
};

/// The timing file written beside a session log: asciicast version 2, one
/// JSON header line and then one `[time, code, data]` line per event, so
/// other players play it too. Output events carry the bytes as sent (the
/// log's marker lines are not in it), so cursor moves and redraws replay as
/// a terminal showed them.
///
/// `CastEncoder` turns output chunks into event lines. A UTF-8 sequence cut
/// by a chunk's end is carried into the next event (the format holds text);
/// malformed bytes become U+FFFD.
class CastEncoder {
public:
    /// The header line for a terminal of `cols` × `rows` started at
    /// `unixTime` seconds.
    static QByteArray header(int cols, int rows, qint64 unixTime, const QString& title);
    /// The event lines for `bytes` sent at `time` seconds; empty when all
    /// of them wait for the rest of a cut character.
    QByteArray output(double time, QByteArrayView bytes);
    /// The same, appended to `out`.
    void appendOutput(QByteArray& out, double time, QByteArrayView bytes);
    /// The line of a resize to `cols` × `rows` at `time` seconds.
    static QByteArray resize(double time, int cols, int rows);
    /// `text` (valid UTF-8) as the body of a JSON string.
    static void appendJsonString(QByteArray& out, QByteArrayView text);

private:
    QByteArray m_carry;
};

/// Reads a timing file. A file whose header is not asciicast version 2 is
/// refused with `error` set; an event line that cannot be read (the last one
/// of a recording cut short) ends the events there. Events of other codes
/// are skipped.
std::optional<CastRecording> readCast(const QByteArray& content, QString* error);

/// The time of the last event line of `content` (0 when there is none):
/// where a continued recording resumes.
double lastCastTime(const QByteArray& content);

} // namespace orvane::core
