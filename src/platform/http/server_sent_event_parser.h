#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace orvane::platform {

/// One event of a text/event-stream.
struct ServerSentEvent {
    /// The `event:` field, "message" when the event had none.
    QString type;
    /// The `data:` lines joined by line feeds.
    QString data;
    /// The last `id:` seen on the stream up to this event.
    QString id;
};

/// Reads a text/event-stream in whatever pieces it arrives: lines end in CR,
/// LF or CRLF (a CRLF split between two pieces is one end), lines starting
/// with ":" are comments, an empty line ends an event, and an event without
/// data is not delivered. `retry:` is ignored: a stream that ends is not
/// reopened. An event unfinished when the stream ends is dropped.
class ServerSentEventParser {
public:
    /// `maxEventBytes` bounds one event (its lines as they arrive).
    explicit ServerSentEventParser(qint64 maxEventBytes) : m_maxEventBytes(maxEventBytes) {}

    /// The events completed by `bytes`. After an event over the limit,
    /// `tooLarge` is true and nothing more is read.
    QList<ServerSentEvent> feed(QByteArrayView bytes);
    bool tooLarge() const { return m_tooLarge; }

private:
    void endLine(QList<ServerSentEvent>& events);

    qint64 m_maxEventBytes;
    qint64 m_eventBytes = 0;
    QByteArray m_line;
    QByteArray m_data;
    QByteArray m_type;
    QByteArray m_lastId;
    bool m_afterCr = false;
    bool m_started = false;
    bool m_tooLarge = false;
};

} // namespace orvane::platform
