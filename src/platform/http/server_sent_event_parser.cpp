#include "platform/http/server_sent_event_parser.h"

#include <utility>

namespace orvane::platform {

QList<ServerSentEvent> ServerSentEventParser::feed(QByteArrayView bytes)
{
    QList<ServerSentEvent> events;
    for (const char c : bytes) {
        if (m_tooLarge)
            break;
        if (!m_started) {
            // A byte-order mark may open the stream; it is not part of the first line.
            static constexpr char bom[] = "\xEF\xBB\xBF";
            if (m_line.size() < 3 && c == bom[m_line.size()]) {
                m_line += c;
                if (m_line.size() == 3) {
                    m_line.clear();
                    m_started = true;
                }
                continue;
            }
            m_started = true;
        }
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            endLine(events);
            continue;
        }
        m_line += c;
        if (++m_eventBytes > m_maxEventBytes && m_maxEventBytes > 0)
            m_tooLarge = true;
    }
    return events;
}

void ServerSentEventParser::endLine(QList<ServerSentEvent>& events)
{
    const QByteArray line = std::exchange(m_line, {});
    if (line.isEmpty()) {
        if (!m_data.isEmpty()) {
            m_data.chop(1); // the line feed after the last data line
            events.append({m_type.isEmpty() ? QStringLiteral("message") : QString::fromUtf8(m_type),
                           QString::fromUtf8(m_data), QString::fromUtf8(m_lastId)});
        }
        m_data.clear();
        m_type.clear();
        m_eventBytes = 0;
        return;
    }
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    if (field == "data")
        m_data += value + '\n';
    else if (field == "event")
        m_type = value;
    else if (field == "id" && !value.contains('\0'))
        m_lastId = value;
}

} // namespace orvane::platform
