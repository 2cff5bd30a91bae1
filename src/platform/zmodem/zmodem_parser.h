#pragma once

#include "platform/zmodem/zmodem_protocol.h"

#include <QByteArray>
#include <QByteArrayView>

namespace orvane::platform::zmodem {

/// Reads the peer's bytes as ZMODEM frames, incrementally: headers in the
/// three encodings, the data subpackets after a header that carries them,
/// and the cancel sequence (five CAN in a row). Bytes between frames are
/// skipped, as are XON and XOFF (with or without the high bit) wherever
/// they are. A header or subpacket whose CRC does not match is reported as
/// bad, never handed on.
///
/// Input may arrive split anywhere; nothing from the peer is trusted to be
/// well formed (lengths are bounded, every escape is checked).
class Parser {
public:
    /// The largest subpacket taken; longer ones are reported as bad.
    static constexpr qsizetype kMaxSubpacket = 32 * 1024;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onHeader(const Header& header, HeaderEncoding encoding) = 0;
        /// A header with a wrong CRC or an impossible byte.
        virtual void onBadHeader() = 0;
        /// A data subpacket whose CRC matched; `data` is valid during the call.
        virtual void onSubpacket(QByteArrayView data, FrameEnd end) = 0;
        /// A subpacket with a wrong CRC, a bad escape, or too long.
        virtual void onBadSubpacket() = 0;
        /// The peer sent the cancel sequence.
        virtual void onCancel() = 0;
    };

    explicit Parser(Listener* listener);

    /// Reads `length` bytes; returns how many were taken, which is less
    /// than `length` only when the listener called `stop` meanwhile.
    qsizetype feed(const char* data, qsizetype length);
    /// Makes `feed` return after the byte it is reading.
    void stop() { m_stopped = true; }
    /// Back to looking for a header; a subpacket in progress is dropped.
    void reset();
    /// True while data subpackets are being read.
    bool inData() const { return m_state == State::Data || m_state == State::DataCrc; }

private:
    enum class State { Seek, Pad, PadDle, Hex, Binary, Data, DataCrc };

    void beginHeader(HeaderEncoding encoding);
    void finishHex();
    void finishBinary();
    void finishSubpacket();
    void badSubpacket();
    /// Decodes the escaped byte after a ZDLE; -1 for one that cannot follow it.
    static int unescape(std::uint8_t byte);

    Listener* m_listener;
    State m_state = State::Seek;
    HeaderEncoding m_encoding = HeaderEncoding::Hex;
    bool m_dataCrc32 = false;
    bool m_escapePending = false;
    bool m_stopped = false;
    int m_cancelRun = 0;
    std::uint8_t m_header[9] = {};
    int m_headerLength = 0;
    int m_headerWanted = 0;
    QByteArray m_hex;
    QByteArray m_data;
    QByteArray m_delivered;
    FrameEnd m_end = FrameEnd::CrcE;
    std::uint8_t m_crc[4] = {};
    int m_crcLength = 0;
};

} // namespace orvane::platform::zmodem
