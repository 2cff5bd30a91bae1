/*
 * Answers a sending peer by updating the session state for each header or subpacket the parser
 * reports and replying with hex headers. m_state says where the session stands, while m_expect
 * says what the next subpacket means, since a subpacket carries no type of its own. An offer goes
 * to the link, which answers with accept or skip; accept stores the sink and requests data, and
 * finishFile closes the sink and returns to Ready. m_offset is the position up to which the file
 * is held, and it is what gets sent when data must be repeated.
 */
#include "platform/zmodem/zmodem_receiver.h"

namespace orvane::platform::zmodem {

namespace {

// Our capabilities: full duplex, overlapped I/O (the sender may stream
// without waiting), CRC-32. A buffer size of 0: no limit.
constexpr std::uint8_t kReceiverFlags = kCanFullDuplex | kCanOverlapIo | kCanFcs32;

} // namespace

Receiver::Receiver(Link* link) : m_link(link), m_parser(this)
{
}

Receiver::~Receiver()
{
    abandon();
}

qsizetype Receiver::feed(const char* data, qsizetype length)
{
    // The parser clears its stop flag at the start of each feed, so this check is what keeps a
    // finished session from reading more bytes.
    if (m_state == State::Finished)
        return 0;
    return m_parser.feed(data, length);
}

void Receiver::sendHeader(const Header& header)
{
    m_link->send(Encoder::hexHeader(header));
}

void Receiver::sendReady()
{
    sendHeader(Header::withFlags(FrameType::RInit, kReceiverFlags));
}

void Receiver::abandon()
{
    // Stopping the parser leaves the bytes after the current one to the caller. The link is not
    // told here; fail does that, after this cleanup is complete.
    m_state = State::Finished;
    m_parser.stop();
    if (m_sink) {
        m_sink->discard();
        m_sink.reset();
    }
}

void Receiver::fail(ZmodemOutcome outcome, const QString& detail)
{
    abandon();
    m_link->ended(outcome, detail);
}

bool Receiver::countError()
{
    // With a limit of 20, the 21st error ends the session. Callers must return on false, or they
    // would send a header after the cancel sequence.
    if (++m_errors <= kMaxErrors)
        return true;
    m_link->send(cancelSequence());
    fail(ZmodemOutcome::Failed, QStringLiteral("Too many transmission errors"));
    return false;
}

void Receiver::askAgain()
{
    switch (m_state) {
    case State::Ready:
        sendReady();
        break;
    case State::Receiving:
        m_parser.reset();
        sendHeader(Header::withPosition(FrameType::RPos, m_offset));
        break;
    case State::Asking:
    case State::Finished:
        break;
    }
}

void Receiver::tick()
{
    // While asking, it is the peer that waits for us, so its silence is no reason to repeat
    // anything.
    if (m_state == State::Asking || m_state == State::Finished)
        return;
    if (++m_quietTicks >= kRetrySeconds) {
        m_quietTicks = 0;
        askAgain();
    }
}

void Receiver::onHeader(const Header& header, HeaderEncoding)
{
    m_quietTicks = 0;
    m_link->progressed();
    // Each header withdraws the earlier expectation, so a subpacket after a header that sets no
    // new one is read by the parser and then ignored.
    m_expect = Expect::Nothing;
    switch (header.type) {
    case FrameType::RQInit:
        if (m_state == State::Ready)
            sendReady();
        break;
    case FrameType::SInit:
        m_expect = Expect::SInit;
        break;
    case FrameType::File:
        // An offer repeated while asking expects nothing, so the link is not asked twice about one
        // file.
        m_expect = m_state == State::Ready ? Expect::File : Expect::Nothing;
        if (m_state == State::Receiving) {
            // The sender has not heard our ZRPOS: say it again.
            m_parser.reset();
            sendHeader(Header::withPosition(FrameType::RPos, m_offset));
        }
        break;
    case FrameType::Data:
        if (m_state != State::Receiving) {
            // The parser has already switched to reading subpackets for this header; the reset
            // sends it back to seeking, which skips the data.
            m_parser.reset();
            break;
        }
        if (header.position() != m_offset) {
            // Data from elsewhere than where we are: ask for ours again.
            m_parser.reset();
            if (countError())
                sendHeader(Header::withPosition(FrameType::RPos, m_offset));
            break;
        }
        m_expect = Expect::FileData;
        break;
    case FrameType::Eof:
        // An end of file at another position means data is missing: the
        // sender will hear from us when it goes quiet.
        if (m_state == State::Receiving && header.position() == m_offset)
            finishFile();
        break;
    case FrameType::Fin:
        if (m_state == State::Receiving) {
            fail(ZmodemOutcome::Failed, QStringLiteral("The sender ended in the middle of a file"));
            return;
        }
        sendHeader(Header::withPosition(FrameType::Fin, 0));
        m_state = State::Finished;
        m_parser.stop();
        m_link->ended(ZmodemOutcome::Completed, QString());
        break;
    case FrameType::FreeCnt:
        sendHeader(Header::withPosition(FrameType::Ack, 0));
        break;
    case FrameType::Command:
        // Never run a command the host asks us to run.
        m_link->send(cancelSequence());
        fail(ZmodemOutcome::Failed, QStringLiteral("The sender asked to run a command"));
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

void Receiver::onBadHeader()
{
    if (!countError())
        return;
    if (m_state == State::Receiving)
        sendHeader(Header::withPosition(FrameType::RPos, m_offset));
    else if (m_state == State::Ready)
        sendHeader(Header::withPosition(FrameType::Nak, 0));
}

void Receiver::onSubpacket(QByteArrayView data, FrameEnd end)
{
    m_quietTicks = 0;
    switch (m_expect) {
    case Expect::SInit:
        m_expect = Expect::Nothing;
        sendHeader(Header::withPosition(FrameType::Ack, 1));
        m_link->progressed();
        break;
    case Expect::File:
        m_expect = Expect::Nothing;
        m_info = ZmodemFileInfo::parse(data);
        // Must precede offered: accept and skip do nothing outside Asking, so a link that answers
        // from within the call would otherwise be ignored.
        m_state = State::Asking;
        m_link->progressed();
        m_link->offered(m_info);
        break;
    case Expect::FileData:
        onFileData(data, end);
        break;
    case Expect::Nothing:
        break;
    }
}

void Receiver::onFileData(QByteArrayView data, FrameEnd end)
{
    if (!data.isEmpty()) {
        // File data is expected only in Receiving, which accept enters with its sink, so accept
        // must be given a non-null one.
        if (!m_sink->write(data.data(), data.size())) {
            // Copied out first, because fail destroys the sink that holds the error.
            const QString error = m_sink->errorString();
            m_link->send(cancelSequence());
            fail(ZmodemOutcome::Failed, error);
            return;
        }
        m_offset += data.size();
        m_errors = 0;
        m_link->progressed();
        m_link->fileProgress(m_info, m_offset);
    }
    // CrcW both asks for an acknowledgement and ends the frame, so it passes both tests; CrcG
    // passes neither, and CrcQ is acknowledged while more data stays expected.
    if (end == FrameEnd::CrcQ || end == FrameEnd::CrcW)
        sendHeader(Header::withPosition(FrameType::Ack, m_offset));
    if (end == FrameEnd::CrcE || end == FrameEnd::CrcW)
        m_expect = Expect::Nothing;
}

void Receiver::onBadSubpacket()
{
    // The copy decides which reply fits, while clearing the member makes later subpackets count
    // for nothing until a new header. Damaged data was not written, so m_offset is still the right
    // position to ask for.
    const Expect expect = m_expect;
    m_expect = Expect::Nothing;
    if (!countError())
        return;
    if (expect == Expect::FileData) {
        m_parser.reset();
        sendHeader(Header::withPosition(FrameType::RPos, m_offset));
    } else if (expect == Expect::File || expect == Expect::SInit) {
        sendHeader(Header::withPosition(FrameType::Nak, 0));
    }
}

void Receiver::onCancel()
{
    fail(ZmodemOutcome::CancelledByPeer, QString());
}

void Receiver::accept(qint64 offset, std::unique_ptr<ZmodemSink> sink)
{
    if (m_state != State::Asking)
        return;
    m_sink = std::move(sink);
    // An offset above 0 resumes a file; the next ZDATA header has to carry exactly this position.
    m_offset = offset;
    m_errors = 0;
    m_quietTicks = 0;
    m_state = State::Receiving;
    sendHeader(Header::withPosition(FrameType::RPos, offset));
}

void Receiver::skip()
{
    if (m_state != State::Asking)
        return;
    m_state = State::Ready;
    m_quietTicks = 0;
    sendHeader(Header::withPosition(FrameType::Skip, 0));
}

void Receiver::finishFile()
{
    QString error;
    // Moved out so that a later abandon or the destructor cannot discard a finished file. For the
    // same reason a failed one must be discarded here, as fail finds m_sink empty.
    std::unique_ptr<ZmodemSink> sink = std::move(m_sink);
    if (!sink->finish(&error)) {
        sink->discard();
        m_link->send(cancelSequence());
        fail(ZmodemOutcome::Failed, error);
        return;
    }
    m_state = State::Ready;
    m_link->received(m_info);
    // The sender takes this ZRINIT as proof that the file arrived whole, so it may go out only
    // after finish succeeded.
    sendReady();
}

} // namespace orvane::platform::zmodem
