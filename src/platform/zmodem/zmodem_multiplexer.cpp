#include "platform/zmodem/zmodem_multiplexer.h"

#include "platform/zmodem/zmodem_crc.h"
#include "platform/zmodem/zmodem_protocol.h"
#include "platform/zmodem/zmodem_receiver.h"
#include "platform/zmodem/zmodem_sender.h"

#include <cstring>

namespace orvane::platform {

using namespace zmodem;

namespace {

// ZDLE "B" "0" and the type's low digit: ZRQINIT ("0", a sender starts) or
// ZRINIT ("1", a receiver waits).
constexpr qsizetype kStartLength = 4;
// ZDLE "B" and fourteen hex digits.
constexpr qsizetype kHexHeaderLength = 16;
// After a session was cut short, stray protocol output is kept from the
// terminal until none has come for this long.
constexpr int kDrainMs = 2000;
// How often progress is reported while bytes stream.
constexpr int kProgressMs = 100;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

ZmodemMultiplexer::ZmodemMultiplexer(Io io, QObject* parent) : QObject(parent), m_io(std::move(io))
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &ZmodemMultiplexer::onTick);
    m_holdLimit.setSingleShot(true);
    m_holdLimit.setInterval(inputHoldMs);
    connect(&m_holdLimit, &QTimer::timeout, this, &ZmodemMultiplexer::releaseInput);
}

ZmodemMultiplexer::~ZmodemMultiplexer()
{
    abandonEngine();
}

void ZmodemMultiplexer::abandonEngine()
{
    if (m_receiver)
        m_receiver->abandon();
    if (m_sender)
        m_sender->abandon();
}

void ZmodemMultiplexer::fromShell(const char* data, qsizetype length)
{
    switch (m_mode) {
    case Mode::Idle:
        if (m_trailer > 0) {
            // The end of the last header (CR, LF with the high bit, XON) and
            // the sender's "OO" are not for the terminal.
            while (length > 0 && m_trailer > 0
                   && (*data == '\r' || *data == char(0x8a) || *data == kXon || (m_skipOver && *data == 'O'))) {
                ++data;
                --length;
                --m_trailer;
            }
            if (length > 0)
                m_trailer = 0;
        }
        // Output after the session's tail: the program has exited.
        if (length > 0)
            releaseInput();
        scanIdle(data, length);
        break;
    case Mode::Verifying:
        m_held.append(data, length);
        verify();
        break;
    case Mode::Active:
        feedActive(data, length);
        break;
    case Mode::Draining:
        // Protocol bytes still in flight are dropped (a sender may stream on
        // for a while before it reads our cancel); plain output shows.
        if (!std::memchr(data, kDle, size_t(length)))
            m_io.toTerminal(data, length);
        else
            m_draining.restart();
        break;
    }
}

void ZmodemMultiplexer::scanIdle(const char* data, qsizetype length)
{
    // The common case: no ZDLE, nothing held back.
    if (m_held.isEmpty() && (length == 0 || !std::memchr(data, kDle, size_t(length)))) {
        m_io.toTerminal(data, length);
        return;
    }
    QByteArray buffer = std::exchange(m_held, {});
    buffer.append(data, length);
    const char* b = buffer.constData();
    const qsizetype n = buffer.size();
    qsizetype shown = 0;  // bytes of buffer handed to the terminal
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] != kDle)
            continue;
        static constexpr char kRest[] = {char(HeaderEncoding::Hex), '0'};
        qsizetype k = 1;
        while (k < kStartLength && i + k < n && (k < 3 ? b[i + k] == kRest[k - 1] : (b[i + k] == '0' || b[i + k] == '1')))
            ++k;
        if (k < kStartLength && i + k < n)
            continue;  // not a start sequence
        // The pads just before the ZDLE belong to the header.
        qsizetype begin = i;
        while (begin > shown && begin > i - 2 && b[begin - 1] == kPad)
            --begin;
        if (begin > shown)
            m_io.toTerminal(b + shown, begin - shown);
        m_held = buffer.mid(begin);
        if (k < kStartLength)
            return;  // cut by the end of the output: wait for the rest
        m_mode = Mode::Verifying;
        verify();
        return;
    }
    m_io.toTerminal(b + shown, n - shown);
}

void ZmodemMultiplexer::verify()
{
    const qsizetype dle = m_held.indexOf(kDle);
    if (m_held.size() - dle < kHexHeaderLength) {
        if (!m_ticker.isActive())
            m_ticker.start();
        m_sinceProgress.start();
        return;
    }
    std::uint8_t raw[7];
    bool ok = true;
    for (int i = 0; i < 7 && ok; ++i) {
        const int high = hexDigit(m_held.at(dle + 2 + 2 * i));
        const int low = hexDigit(m_held.at(dle + 3 + 2 * i));
        ok = high >= 0 && low >= 0;
        raw[i] = std::uint8_t(high << 4 | low);
    }
    ok = ok && crc16(raw, 5) == (std::uint16_t(raw[5]) << 8 | raw[6]);
    const QByteArray held = std::exchange(m_held, {});
    m_ticker.stop();
    m_mode = Mode::Idle;
    if (!ok) {
        // Something that only looked like a start: it is output after all.
        m_io.toTerminal(held.constData(), held.size());
        return;
    }
    start(FrameType(raw[0]) == FrameType::RInit, held);
}

void ZmodemMultiplexer::start(bool sending, const QByteArray& firstBytes)
{
    m_direction = sending ? Direction::Sending : Direction::Receiving;
    m_mode = Mode::Active;
    m_ended = false;
    m_interrupts = 0;
    // Typed while the host was already starting another session: it would
    // only corrupt the stream, like anything typed during one.
    m_heldInput.clear();
    m_holdInput = false;
    m_holdLimit.stop();
    if (sending)
        m_sender = std::make_unique<Sender>(static_cast<Link*>(this));
    else
        m_receiver = std::make_unique<Receiver>(static_cast<Link*>(this));
    m_sinceProgress.start();
    m_ticker.start();
    emit started(m_direction);
    feedActive(firstBytes.constData(), firstBytes.size());
}

void ZmodemMultiplexer::feedActive(const char* data, qsizetype length)
{
    qsizetype used = length;
    if (m_receiver)
        used = m_receiver->feed(data, length);
    else if (m_sender)
        used = m_sender->feed(data, length);
    if (!m_ended)
        return;
    // The session ended inside this output: the rest is the shell's.
    m_ended = false;
    finish(m_outcome, m_detail);
    if (used < length)
        fromShell(data + used, length - used);
}

void ZmodemMultiplexer::finish(ZmodemOutcome outcome, const QString& detail)
{
    const bool receiving = m_receiver != nullptr;
    // Released from the event loop: this may run inside the engine's own
    // call chain (an owner answering synchronously).
    QTimer::singleShot(0, this, [receiver = std::shared_ptr<Receiver>(std::move(m_receiver)),
                                 sender = std::shared_ptr<Sender>(std::move(m_sender))] {});
    m_ticker.stop();
    m_holdInput = true;
    if (outcome == ZmodemOutcome::Completed) {
        m_mode = Mode::Idle;
        m_trailer = 5;
        m_skipOver = receiving;
        m_holdLimit.start();
    } else {
        m_mode = Mode::Draining;
        m_draining.start();
        m_ticker.start();
    }
    emit finished(outcome, detail);
}

void ZmodemMultiplexer::releaseInput()
{
    if (!m_holdInput)
        return;
    m_holdInput = false;
    m_holdLimit.stop();
    if (!m_heldInput.isEmpty())
        m_io.toShell(std::exchange(m_heldInput, {}));
}

void ZmodemMultiplexer::typed(const QByteArray& bytes)
{
    if (m_mode != Mode::Active && m_holdInput) {
        m_heldInput.append(bytes);
        return;
    }
    if (m_mode != Mode::Active) {
        m_io.toShell(bytes);
        return;
    }
    // During a session typed input would corrupt the stream: only the
    // abort key counts.
    m_interrupts += int(bytes.count('\x03'));
    if (m_interrupts >= abortKeyPresses)
        abort();
}

void ZmodemMultiplexer::abort()
{
    if (m_mode != Mode::Active)
        return;
    abandonEngine();
    m_io.toShell(cancelSequence());
    ended(ZmodemOutcome::AbortedByUser, QString());
    m_ended = false;
    finish(m_outcome, m_detail);
}

void ZmodemMultiplexer::linkLost()
{
    m_heldInput.clear();
    m_holdInput = false;
    m_holdLimit.stop();
    if (m_mode == Mode::Verifying) {
        const QByteArray held = std::exchange(m_held, {});
        m_mode = Mode::Idle;
        m_io.toTerminal(held.constData(), held.size());
        return;
    }
    if (m_mode != Mode::Active)
        return;
    abandonEngine();
    m_ended = false;
    finish(ZmodemOutcome::LinkLost, QString());
}

void ZmodemMultiplexer::shellDrained()
{
    if (m_sender) {
        m_sender->drained();
        if (m_ended) {
            m_ended = false;
            finish(m_outcome, m_detail);
        }
    }
}

bool ZmodemMultiplexer::waitingOnOwner() const
{
    return (m_receiver && m_receiver->asking()) || (m_sender && m_sender->asking());
}

void ZmodemMultiplexer::onTick()
{
    switch (m_mode) {
    case Mode::Verifying:
        // A start that never completed: show what was held.
        if (m_sinceProgress.elapsed() >= 1000) {
            const QByteArray held = std::exchange(m_held, {});
            m_mode = Mode::Idle;
            m_ticker.stop();
            m_io.toTerminal(held.constData(), held.size());
        }
        return;
    case Mode::Draining:
        if (m_draining.elapsed() >= kDrainMs) {
            m_mode = Mode::Idle;
            m_ticker.stop();
            releaseInput();
        }
        return;
    case Mode::Idle:
        m_ticker.stop();
        return;
    case Mode::Active:
        break;
    }
    if (waitingOnOwner()) {
        m_sinceProgress.restart();
        return;
    }
    if (m_sinceProgress.elapsed() >= qint64(abortTimeoutSeconds) * 1000) {
        abandonEngine();
        m_io.toShell(cancelSequence());
        m_ended = false;
        finish(ZmodemOutcome::TimedOut, QString());
        return;
    }
    if (m_receiver)
        m_receiver->tick();
    else if (m_sender)
        m_sender->tick();
    if (m_ended) {
        m_ended = false;
        finish(m_outcome, m_detail);
    }
}

void ZmodemMultiplexer::acceptOffer(quint64 id, qint64 offset, std::unique_ptr<ZmodemSink> sink)
{
    if (id != m_question || !m_receiver || !m_receiver->asking()) {
        if (sink)
            sink->discard();
        return;
    }
    m_sinceProgress.restart();
    m_receiver->accept(offset, std::move(sink));
}

void ZmodemMultiplexer::skipOffer(quint64 id)
{
    if (id != m_question || !m_receiver)
        return;
    m_sinceProgress.restart();
    m_receiver->skip();
}

void ZmodemMultiplexer::provideFiles(quint64 id, QList<ZmodemOutgoing> files)
{
    if (id != m_question || !m_sender)
        return;
    m_sinceProgress.restart();
    m_sender->provide(std::move(files));
    if (m_ended) {
        m_ended = false;
        finish(m_outcome, m_detail);
    }
}

void ZmodemMultiplexer::send(const QByteArray& bytes)
{
    m_io.toShell(bytes);
}

qint64 ZmodemMultiplexer::backlog() const
{
    return m_io.shellBacklog ? m_io.shellBacklog() : 0;
}

void ZmodemMultiplexer::progressed()
{
    m_sinceProgress.restart();
}

void ZmodemMultiplexer::offered(const ZmodemFileInfo& info)
{
    emit fileOffered(++m_question, info);
}

void ZmodemMultiplexer::requested()
{
    emit filesRequested(++m_question);
}

void ZmodemMultiplexer::fileProgress(const ZmodemFileInfo& info, qint64 position)
{
    const bool edge = position == 0 || (info.length && position >= *info.length) || info.pathName != m_lastProgressFile;
    m_lastProgressFile = info.pathName;
    if (!edge && m_lastProgress.isValid() && m_lastProgress.elapsed() < kProgressMs)
        return;
    m_lastProgress.start();
    emit progress(info, position);
}

void ZmodemMultiplexer::received(const ZmodemFileInfo& info)
{
    emit fileReceived(info);
}

void ZmodemMultiplexer::ended(ZmodemOutcome outcome, const QString& detail)
{
    m_ended = true;
    m_outcome = outcome;
    m_detail = detail;
}

} // namespace orvane::platform
