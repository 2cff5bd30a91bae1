/*
 * Drives one outgoing ZMODEM session as a state machine that is fed from three sides: headers
 * decoded by the parser, the link's drained() reports, and the clock through tick(). A session
 * runs from the receiver's first ZRINIT through provide(), then an offer and a data stream for
 * each file in turn, to the closing exchange of ZFIN. m_current is the index of the file in hand
 * and m_source its open data, null until the receiver names a start position. A fatal error or a
 * cancel from the peer goes through fail(), after which feed(), tick() and drained() do nothing.
 */
#include "platform/zmodem/zmodem_sender.h"

#include "platform/zmodem/zmodem_crc.h"

namespace orvane::platform::zmodem {

Sender::Sender(Link* link) : m_link(link), m_parser(this)
{
    m_buffer.resize(kBlock);
}

Sender::~Sender() = default;

qsizetype Sender::feed(const char* data, qsizetype length)
{
    if (m_state == State::Finished)
        return 0;
    return m_parser.feed(data, length);
}

// Unlike fail(), this does not call ended() on the link and leaves m_source open: a link callback
// may call it while stream() is still on the stack, whose loop then stops at its state check.
void Sender::abandon()
{
    m_state = State::Finished;
    m_parser.stop();
}

// The state and the parser are settled before ended() is called, so a link that calls back into
// the sender from there finds the session already over.
void Sender::fail(ZmodemOutcome outcome, const QString& detail)
{
    m_source.reset();
    m_state = State::Finished;
    m_parser.stop();
    m_link->ended(outcome, detail);
}

// False means the session has ended and the caller must return without touching it further. Twenty
// errors are tolerated; the twenty-first cancels.
bool Sender::countError()
{
    if (++m_errors <= kMaxErrors)
        return true;
    m_link->send(cancelSequence());
    fail(ZmodemOutcome::Failed, QStringLiteral("Too many transmission errors"));
    return false;
}

void Sender::readCapabilities(const Header& header)
{
    m_crc32 = (header.f0() & kCanFcs32) != 0;
    m_encoder.setEscapeControls((header.f0() & kEscapeControls) != 0);
    // The receiver's buffer size, low byte first: bytes 0x00 and 0x10 give 4096.
    m_window = qint64(header.bytes[0]) | qint64(header.bytes[1]) << 8;
}

void Sender::provide(QList<ZmodemOutgoing> files)
{
    if (m_state != State::Asking)
        return;
    m_files = std::move(files);
    m_current = -1;
    offerNext();
}

void Sender::offerNext()
{
    // With the old source gone, startData() opens the next file through accept() instead of
    // seeking in the previous one. An empty list passes straight on to ZFIN, since index 0 is
    // already past its end.
    m_source.reset();
    ++m_current;
    m_errors = 0;
    m_lastRequest = -1;
    if (m_current >= m_files.size()) {
        sendFin();
        return;
    }
    sendOffer();
}

void Sender::sendOffer()
{
    m_state = State::Offering;
    m_quietTicks = 0;
    QByteArray out;
    // Binary: the receiver takes the bytes as they are.
    m_encoder.appendBinaryHeader(out, Header::withFlags(FrameType::File, kConvBinary), m_crc32);
    // CrcW closes the frame and asks for a reply, so nothing more is sent for this file until the
    // receiver answers or tick() offers it again.
    m_encoder.appendSubpacket(out, m_files.at(m_current).info.encode(), FrameEnd::CrcW, m_crc32);
    m_link->send(out);
}

void Sender::sendFin()
{
    m_state = State::FinSent;
    m_quietTicks = 0;
    m_link->send(Encoder::hexHeader(Header::withPosition(FrameType::Fin, 0)));
}

// The first request for a file opens it at the position; a later one, after an error, seeks in the
// source already open. The acknowledgement count starts afresh because a new ZDATA frame begins
// here.
void Sender::startData(qint64 position)
{
    if (!m_source) {
        QString error;
        m_source = m_files.at(m_current).accept ? m_files.at(m_current).accept(position, &error) : nullptr;
        if (!m_source) {
            m_link->send(cancelSequence());
            fail(ZmodemOutcome::Failed, error);
            return;
        }
    } else if (!m_source->seek(position)) {
        m_link->send(cancelSequence());
        fail(ZmodemOutcome::Failed, m_source->errorString());
        return;
    }
    m_position = position;
    m_unacknowledged = 0;
    m_waitingAck = false;
    m_state = State::Sending;
    QByteArray out;
    m_encoder.appendBinaryHeader(out, Header::withPosition(FrameType::Data, position), m_crc32);
    m_link->send(out);
    m_link->fileProgress(m_files.at(m_current).info, m_position);
    stream();
}

void Sender::stream()
{
    // Subpackets go to the connection in batches: one hand-over per
    // kBatch bytes instead of one per kilobyte keeps the connection's
    // thread busy with data rather than with messages.
    // Room for a batch and the subpacket that passes it, escaped.
    constexpr qsizetype room = kBatch + 2 * kBlock + 64;
    QByteArray out;
    out.reserve(room);
    auto handOver = [&] {
        if (out.isEmpty())
            return;
        // Taking the bytes out of the buffer first keeps a batch from counting twice in the loop's
        // sum of backlog and unsent bytes.
        m_link->send(std::exchange(out, QByteArray()));
        out.reserve(room);
        m_link->progressed();
        m_link->fileProgress(m_files.at(m_current).info, m_position);
    };
    // Checked anew in each round because the link's callbacks in handOver() may end the session.
    // When the backlog stops the loop, drained() resumes it from m_position.
    while (m_state == State::Sending && !m_waitingAck && m_link->backlog() + out.size() < kMaxBacklog) {
        const qint64 got = m_source->read(m_buffer.data(), kBlock);
        if (got < 0) {
            handOver();
            m_link->send(cancelSequence());
            fail(ZmodemOutcome::Failed, m_source->errorString());
            return;
        }
        // A short read marks the end. A file of 2500 bytes is read as 1024, 1024 and 452; one of
        // 2048 bytes needs a third read of 0, which goes out as an empty closing subpacket.
        const bool atEnd = got < kBlock;
        m_position += got;
        m_unacknowledged += got;
        // CrcG streams on without a reply. CrcW is used when another full block would pass the
        // window: with 4096, the fourth block brings the count to 4096, 4096 + 1024 is too much,
        // and streaming waits for ZACK.
        FrameEnd end = FrameEnd::CrcG;
        if (atEnd)
            end = FrameEnd::CrcE;
        else if (m_window > 0 && m_unacknowledged + kBlock > m_window)
            end = FrameEnd::CrcW;
        m_encoder.appendSubpacket(out, QByteArrayView(m_buffer.constData(), got), end, m_crc32);
        if (atEnd) {
            m_encoder.appendBinaryHeader(out, Header::withPosition(FrameType::Eof, m_position), m_crc32);
            m_state = State::EndSent;
            m_quietTicks = 0;
        } else if (end == FrameEnd::CrcW) {
            m_waitingAck = true;
        }
        if (out.size() >= kBatch)
            handOver();
    }
    handOver();
}

void Sender::drained()
{
    if (m_state == State::Sending)
        stream();
}

void Sender::sendFileCrc()
{
    // The receiver wants the whole file's CRC-32 (to decide about resuming).
    std::uint32_t crc = 0;
    QString error;
    // A separate source, so m_source stays null and the ZRPOS that follows still opens the file at
    // its own position. m_buffer is free to borrow because nothing streams while Offering.
    std::unique_ptr<QIODevice> source = m_files.at(m_current).accept(0, &error);
    if (source) {
        while (true) {
            const qint64 got = source->read(m_buffer.data(), kBlock);
            if (got <= 0)
                break;
            crc = crc32(m_buffer.constData(), std::size_t(got), crc);
        }
    }
    Header reply = Header::withPosition(FrameType::Crc, 0);
    // Lowest byte first: a CRC of 0x12345678 is sent as 78 56 34 12.
    reply.bytes = {std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16), std::uint8_t(crc >> 24)};
    m_link->send(Encoder::hexHeader(reply));
}

void Sender::tick()
{
    if (m_state == State::Asking || m_state == State::Finished || m_state == State::Sending)
        return;
    // The tenth quiet call repeats the last message; any header received starts the count again.
    if (++m_quietTicks < kRetrySeconds)
        return;
    m_quietTicks = 0;
    if (m_state == State::Offering)
        sendOffer();
    else if (m_state == State::FinSent)
        sendFin();
    else if (m_state == State::EndSent) {
        QByteArray out;
        m_encoder.appendBinaryHeader(out, Header::withPosition(FrameType::Eof, m_position), m_crc32);
        m_link->send(out);
    }
}

void Sender::onHeader(const Header& header, HeaderEncoding)
{
    m_quietTicks = 0;
    m_link->progressed();
    switch (header.type) {
    case FrameType::RInit:
        readCapabilities(header);
        switch (m_state) {
        case State::WaitingReady:
            m_state = State::Asking;
            m_link->requested();
            break;
        case State::Offering:
            sendOffer();  // the offer was lost
            break;
        case State::EndSent:
            offerNext();  // the file arrived whole
            break;
        case State::FinSent:
            sendFin();
            break;
        default:
            break;
        }
        break;
    case FrameType::RPos:
        if (m_state == State::Offering || m_state == State::Sending || m_state == State::EndSent) {
            const qint64 position = header.position();
            // A receiver repeats its request while our stream is still
            // arriving; only requests that make no headway count as errors.
            if (m_state != State::Offering) {
                // After a restart from 8192, a second request for 8192 within a second is dropped,
                // and a later one counts as an error. A request for 10240 shows headway and clears
                // the count.
                if (position == m_lastRequest && m_sinceRestart.isValid() && m_sinceRestart.elapsed() < kRepeatMs)
                    return;
                if (position > m_lastRequest)
                    m_errors = 0;
                else if (!countError())
                    return;
            }
            m_lastRequest = position;
            m_sinceRestart.start();
            const qint64 size = m_files.at(m_current).info.length.value_or(-1);
            // A position equal to the length is allowed: the file is then finished with an empty
            // subpacket and ZEOF. An unknown length, -1 here, turns the upper check off.
            if (position < 0 || (size >= 0 && position > size)) {
                m_link->send(cancelSequence());
                fail(ZmodemOutcome::Failed, QStringLiteral("The receiver asked for a position beyond the file"));
                return;
            }
            // Where the file's data begins (past 0 when the receiver resumes).
            if (m_state == State::Offering)
                m_link->fileProgress(m_files.at(m_current).info, position);
            startData(position);
        }
        break;
    case FrameType::Ack:
        if (m_state == State::Sending && m_waitingAck) {
            m_waitingAck = false;
            m_unacknowledged = 0;
            stream();
        }
        break;
    case FrameType::Skip:
        if (m_state == State::Offering || m_state == State::Sending || m_state == State::EndSent) {
            // An open source means the receiver had already begun to take the file, so skipped()
            // reports just a refusal of the offer itself.
            const bool accepted = m_source != nullptr;
            if (!accepted && m_files.at(m_current).skipped)
                m_files.at(m_current).skipped();
            offerNext();
        }
        break;
    case FrameType::Nak:
        if (m_state == State::Offering && countError())
            sendOffer();
        break;
    case FrameType::Crc:
        if (m_state == State::Offering)
            sendFileCrc();
        break;
    case FrameType::Fin:
        if (m_state == State::FinSent) {
            m_link->send(QByteArrayLiteral("OO"));
            m_state = State::Finished;
            m_parser.stop();
            m_link->ended(ZmodemOutcome::Completed, QString());
        }
        break;
    case FrameType::Abort:
    case FrameType::FErr:
    case FrameType::Can:
        fail(ZmodemOutcome::CancelledByPeer, QString());
        break;
    default:
        break;
    }
}

void Sender::onBadHeader()
{
    countError();
}

void Sender::onSubpacket(QByteArrayView, FrameEnd)
{
}

void Sender::onBadSubpacket()
{
}

void Sender::onCancel()
{
    fail(ZmodemOutcome::CancelledByPeer, QString());
}

} // namespace orvane::platform::zmodem
