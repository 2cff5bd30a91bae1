#pragma once

#include "platform/zmodem/zmodem_encoder.h"
#include "platform/zmodem/zmodem_link.h"
#include "platform/zmodem/zmodem_parser.h"

#include <memory>

namespace orvane::platform::zmodem {

/// The receiving side of a ZMODEM session (the host runs a sender such as
/// sz): answers ZRQINIT with ZRINIT, asks its link about each offered file,
/// takes the data from the accepted position (ZRPOS), and asks for it again
/// from the last good byte whenever a subpacket or header arrives damaged.
class Receiver : public Parser::Listener {
public:
    explicit Receiver(Link* link);
    ~Receiver() override;

    /// Bytes from the peer; returns how many were taken (less once the
    /// session ended: the rest is the shell's again).
    qsizetype feed(const char* data, qsizetype length);
    /// The answer to `Link::offered`.
    void accept(qint64 offset, std::unique_ptr<ZmodemSink> sink);
    void skip();
    /// Called once a second: asks again when the peer has gone quiet.
    void tick();
    /// Ends the session here and drops the file in progress (the session
    /// is being abandoned; safe inside the receiver's own call chain).
    void abandon();
    bool asking() const { return m_state == State::Asking; }

    /// Frames sent before a file's data stalls for good.
    static constexpr int kMaxErrors = 20;
    /// Seconds of silence before asking the peer again.
    static constexpr int kRetrySeconds = 5;

private:
    enum class State { Ready, Asking, Receiving, Finished };
    enum class Expect { Nothing, SInit, File, FileData };

    void onHeader(const Header& header, HeaderEncoding encoding) override;
    void onBadHeader() override;
    void onSubpacket(QByteArrayView data, FrameEnd end) override;
    void onBadSubpacket() override;
    void onCancel() override;

    void sendHeader(const Header& header);
    void sendReady();
    void askAgain();
    void onFileData(QByteArrayView data, FrameEnd end);
    void finishFile();
    void fail(ZmodemOutcome outcome, const QString& detail);
    bool countError();

    Link* m_link;
    Parser m_parser;
    State m_state = State::Ready;
    Expect m_expect = Expect::Nothing;
    ZmodemFileInfo m_info;
    std::unique_ptr<ZmodemSink> m_sink;
    qint64 m_offset = 0;
    int m_errors = 0;
    int m_quietTicks = 0;
};

} // namespace orvane::platform::zmodem
