// Fuzz target for what an SFTP server sends: the framer that cuts the
// channel's bytes into packets and the parser of each reply. Besides
// crashes it checks that the framer hands over the same packets and fails
// at the same place however the stream is cut into chunks, that what it
// holds back is exactly the bytes after the last whole packet, and that a
// refused reply names its fault.
#include "platform/sftp/sftp_framer.h"
#include "platform/sftp/sftp_message.h"
#include "fuzz_require.h"

#include <QtEndian>

#include <cstdint>

namespace {

using orvane::fuzz::require;

using namespace orvane::platform;

struct Outcome {
    QList<QByteArray> packets;
    bool failed = false;
    qsizetype buffered = 0;
};

// Feeds `stream` in chunks whose sizes follow `seed` (0: all at once).
Outcome frame(QByteArrayView stream, quint32 seed)
{
    Outcome out;
    SftpFramer framer;
    const auto handler = [&](QByteArrayView body) {
        out.packets.append(body.toByteArray());
        SftpMessage message;
        QString error;
        if (!SftpMessage::parse(body, &message, &error))
            require(!error.isEmpty());
        return true;
    };
    qsizetype pos = 0;
    quint32 state = seed;
    while (pos < stream.size() && !out.failed) {
        qsizetype chunk = stream.size() - pos;
        if (seed != 0) {
            state = state * 1103515245u + 12345u;
            chunk = std::min<qsizetype>(chunk, 1 + qsizetype((state >> 16) % (seed % 97 + 1)));
        }
        if (!framer.feed(stream.sliced(pos, chunk), handler)) {
            out.failed = true;
            require(!framer.error().isEmpty());
        }
        pos += chunk;
    }
    out.buffered = framer.buffered();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const quint32 seed = qFromBigEndian<quint32>(data);
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));

    const Outcome whole = frame(stream, 0);
    const Outcome cut = frame(stream, seed | 1);
    require(cut.packets == whole.packets);
    require(cut.failed == whole.failed);
    if (!whole.failed) {
        qsizetype used = 0;
        for (const QByteArray& packet : whole.packets)
            used += 4 + packet.size();
        require(whole.buffered == stream.size() - used);
        require(cut.buffered == whole.buffered);
    }
    return 0;
}
