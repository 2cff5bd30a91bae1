#pragma once

#include "platform/zmodem/zmodem_encoder.h"
#include "platform/zmodem/zmodem_link.h"
#include "platform/zmodem/zmodem_parser.h"

#include <QElapsedTimer>
#include <QList>

#include <memory>

namespace orvane::platform::zmodem {

/// The sending side of a ZMODEM session (the host runs a receiver such as
/// rz): once the receiver is ready it asks its link for files, offers them
/// one by one (ZFILE), streams each from the position the receiver asks
/// for (ZRPOS, also in the middle of a file after an error), and ends with
/// ZFIN and "OO".
class Sender : public Parser::Listener {
public:
    explicit Sender(Link* link);
    ~Sender() override;

    qsizetype feed(const char* data, qsizetype length);
    /// The answer to `Link::requested`; an empty list ends the session.
    void provide(QList<ZmodemOutgoing> files);
    /// The connection took some of the backlog: stream more.
    void drained();
    void tick();
    /// Ends the session here: nothing more is sent (safe inside the
    /// sender's own call chain).
    void abandon();
    bool asking() const { return m_state == State::Asking; }

    /// Bytes of file data per subpacket (what every receiver takes).
    static constexpr qsizetype kBlock = 1024;
    /// Bytes queued on the connection beyond which streaming waits: enough
    /// to keep the connection busy between its reports, small enough that
    /// after an error what was queued (garbage to the receiver, which gives
    /// up after a limited amount of it) passes quickly.
    static constexpr qint64 kMaxBacklog = 256 * 1024;
    /// Encoded bytes handed to the connection at once while streaming.
    static constexpr qsizetype kBatch = 32 * 1024;
    /// A repeated ZRPOS for the position just restarted from, within this
    /// time, is the receiver still reading our old stream: not acted on.
    static constexpr int kRepeatMs = 1000;
    static constexpr int kMaxErrors = 20;
    static constexpr int kRetrySeconds = 10;

private:
    enum class State { WaitingReady, Asking, Offering, Sending, EndSent, FinSent, Finished };

    void onHeader(const Header& header, HeaderEncoding encoding) override;
    void onBadHeader() override;
    void onSubpacket(QByteArrayView data, FrameEnd end) override;
    void onBadSubpacket() override;
    void onCancel() override;

    void readCapabilities(const Header& header);
    void offerNext();
    void sendOffer();
    void startData(qint64 position);
    void stream();
    void sendFin();
    void sendFileCrc();
    void fail(ZmodemOutcome outcome, const QString& detail);
    bool countError();

    Link* m_link;
    Parser m_parser;
    Encoder m_encoder;
    State m_state = State::WaitingReady;
    bool m_crc32 = false;
    qint64 m_window = 0;  ///< bytes the receiver takes before it must acknowledge; 0 for no limit
    QList<ZmodemOutgoing> m_files;
    qsizetype m_current = -1;
    std::unique_ptr<QIODevice> m_source;
    qint64 m_position = 0;
    qint64 m_unacknowledged = 0;
    bool m_waitingAck = false;
    int m_errors = 0;
    qint64 m_lastRequest = -1;  ///< the position of the last ZRPOS
    QElapsedTimer m_sinceRestart;
    int m_quietTicks = 0;
    QByteArray m_buffer;
};

} // namespace orvane::platform::zmodem
