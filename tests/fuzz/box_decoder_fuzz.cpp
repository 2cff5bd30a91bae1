// Fuzz target for the box file decoder: frame walking (lengths, checksums),
// keys, every value tag and every record adapter. Besides crashes, leaks and
// hangs it checks that whatever decodes re-encodes stably: decoding the
// encoding of a decoded frame gives the same bytes again.
#include "core/model/record_adapters.h"
#include "core/storage/adapter_registry.h"
#include "core/storage/frame_codec.h"
#include "core/storage/secret_codec.h"
#include "core/storage/value_decoder.h"
#include "core/storage/value_encoder.h"
#include "platform/protect/secret_protector.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace orvane;

// Deterministic stand-in for the user's protector ("M" + the bytes
// reversed), so that secret fields take their protect and unprotect paths
// reproducibly; stored values without the "M" take the failure path.
class MirrorProtector : public platform::SecretProtector {
public:
    std::optional<QByteArray> protect(const QByteArray& clear, QString*) override { return "M" + mirror(clear); }
    std::optional<QByteArray> unprotect(const QByteArray& data, QString* error) override
    {
        if (!data.startsWith('M')) {
            *error = QStringLiteral("refused");
            return std::nullopt;
        }
        return mirror(data.mid(1));
    }
    QString description() const override { return QStringLiteral("mirror"); }

private:
    static QByteArray mirror(QByteArray bytes)
    {
        std::reverse(bytes.begin(), bytes.end());
        return bytes;
    }
};

struct Codec {
    Codec() : secrets(std::make_shared<MirrorProtector>()), decoder(adapters, &secrets), encoder(adapters, &secrets)
    {
        core::registerRecordAdapters(adapters);
    }
    core::AdapterRegistry adapters;
    core::SecretCodec secrets;
    core::ValueDecoder decoder;
    core::ValueEncoder encoder;
};

std::optional<QByteArray> reencode(const Codec& codec, QByteArrayView frameBytes)
{
    QString error;
    QStringList warnings;
    const std::optional<core::Frame> frame = core::FrameCodec::decode(frameBytes, codec.decoder, &error, &warnings);
    if (!frame)
        return std::nullopt;
    return core::FrameCodec::encode(frame->key, frame->value ? &*frame->value : nullptr, codec.encoder, &error);
}

// Writes the right checksum into every frame the length fields delimit, so
// that mutations inside a frame reach the key and value decoders instead of
// stopping at the checksum.
void fixChecksums(QByteArray& bytes)
{
    qsizetype offset = 0;
    while (bytes.size() - offset >= 4) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + offset);
        if (length < core::FrameCodec::minFrameLength || qsizetype(length) > bytes.size() - offset)
            break;
        const quint32 crc = core::FrameCodec::checksum(QByteArrayView(bytes).sliced(offset, length - 4));
        qToLittleEndian(crc, bytes.data() + offset + length - 4);
        offset += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Codec codec;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Odd sizes keep their checksums as they are, to exercise the walk's stops.
    if (size % 2 == 0)
        fixChecksums(bytes);
    const core::FrameCodec::Scan scan = core::FrameCodec::scan(bytes);
    for (const core::FrameSpan& span : scan.frames) {
        const std::optional<QByteArray> once = reencode(codec, QByteArrayView(bytes).sliced(span.offset, span.length));
        if (!once)
            continue;
        const std::optional<QByteArray> twice = reencode(codec, *once);
        if (!twice || *twice != *once)
            std::abort(); // the encoder wrote something the decoder reads differently
    }
    return 0;
}
