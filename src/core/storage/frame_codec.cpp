#include "core/storage/frame_codec.h"

#include "core/storage/byte_reader.h"
#include "core/storage/byte_writer.h"
#include "core/storage/value_decoder.h"
#include "core/storage/value_encoder.h"

#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace orvane::core {

namespace {
constexpr quint8 integerKeyKind = 0;
constexpr quint8 textKeyKind = 1;
constexpr int checksumSize = 4;
} // namespace

quint32 FrameCodec::checksum(QByteArrayView bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    qsizetype left = bytes.size();
    while (left > 0) {
        // crc32 takes its length as a uInt, so a longer range is fed in pieces, each continuing
        // from the previous result.
        const uInt chunk = uInt(std::min<qsizetype>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return quint32(crc);
}

bool FrameCodec::isValidKey(const StoreKey& key, QString* error)
{
    if (key.isInteger())
        return true;
    // The limit counts UTF-8 bytes, not characters, because encode stores the size in one byte:
    // 128 letters of two bytes each make 256 and are refused.
    if (key.toText().toUtf8().size() <= maxTextKeyBytes)
        return true;
    if (error)
        *error = QStringLiteral("Key \"%1…\" is longer than %2 UTF-8 bytes")
                     .arg(key.toText().left(20)).arg(maxTextKeyBytes);
    return false;
}

std::optional<QByteArray> FrameCodec::encode(const StoreKey& key, const StoreValue* value,
                                             const ValueEncoder& encoder, QString* error)
{
    if (!isValidKey(key, error))
        return std::nullopt;
    ByteWriter out;
    out.writeU32(0); // length, filled in below
    if (key.isInteger()) {
        out.writeU8(integerKeyKind);
        out.writeU32(key.toInteger());
    } else {
        const QByteArray bytes = key.toText().toUtf8();
        out.writeU8(textKeyKind);
        out.writeU8(quint8(bytes.size()));
        out.writeBytes(bytes);
    }
    // A null pointer adds nothing after the key, and that absence is what decode recognises as a
    // deletion.
    if (value && !encoder.write(out, *value, error))
        return std::nullopt;
    // Summed in 64 bits, so a frame too large for the u32 length field is caught here and does not
    // wrap.
    const quint64 length = quint64(out.size()) + checksumSize;
    if (length > std::numeric_limits<quint32>::max()) {
        if (error)
            *error = QStringLiteral("Value of key \"%1\" is too large for one frame").arg(key.toString());
        return std::nullopt;
    }
    // The length must be in place before the checksum is taken, since the checksum covers it. A
    // deletion of an integer key has 4 + 1 + 4 = 9 bytes here; the length field gets 13 and the
    // checksum covers those 9.
    out.patchU32(0, quint32(length));
    out.writeU32(checksum(out.buffer()));
    return out.take();
}

namespace {

// The length of the intact frame at `offset`, or 0 and `reason` set.
quint32 intactFrameAt(QByteArrayView bytes, qint64 offset, QString* reason)
{
    const qint64 left = bytes.size() - offset;
    if (left < 4) {
        *reason = QStringLiteral("%1 stray bytes where a frame should start").arg(left);
        return 0;
    }
    const quint32 length = qFromLittleEndian<quint32>(bytes.data() + offset);
    if (length < FrameCodec::minFrameLength) {
        *reason = QStringLiteral("frame length %1 is below %2").arg(length).arg(FrameCodec::minFrameLength);
        return 0;
    }
    if (qint64(length) > left) {
        *reason = QStringLiteral("frame of %1 bytes but only %2 left").arg(length).arg(left);
        return 0;
    }
    const QByteArrayView frame = bytes.sliced(offset, length);
    const quint32 stored = qFromLittleEndian<quint32>(frame.data() + length - checksumSize);
    if (FrameCodec::checksum(frame.first(length - checksumSize)) != stored) {
        *reason = QStringLiteral("checksum mismatch");
        return 0;
    }
    return length;
}

} // namespace

FrameCodec::Scan FrameCodec::scan(QByteArrayView bytes)
{
    Scan result;
    qint64 offset = 0;
    while (offset < bytes.size()) {
        const quint32 length = intactFrameAt(bytes, offset, &result.stopReason);
        if (length == 0)
            break;
        result.frames.push_back({offset, length});
        offset += length;
    }
    result.validEnd = offset;
    return result;
}

FrameCodec::Scan FrameCodec::salvage(QByteArrayView bytes)
{
    Scan result;
    qint64 offset = 0;
    qint64 unread = 0;
    QString reason;
    while (offset < bytes.size()) {
        const quint32 length = intactFrameAt(bytes, offset, &reason);
        if (length == 0) {
            ++offset;
            ++unread;
            continue;
        }
        result.frames.push_back({offset, length});
        offset += length;
        result.validEnd = offset;
    }
    if (unread > 0)
        result.stopReason = QStringLiteral("%1 bytes belong to no intact frame").arg(unread);
    return result;
}

std::optional<Frame> FrameCodec::decode(QByteArrayView frame, const ValueDecoder& decoder,
                                        QString* error, QStringList* warnings)
{
    auto fail = [error](const QString& message) -> std::optional<Frame> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (frame.size() < qsizetype(minFrameLength))
        return fail(QStringLiteral("frame shorter than %1 bytes").arg(minFrameLength));
    // The part between the length field and the checksum.
    ByteReader in(frame.sliced(4, frame.size() - 4 - checksumSize));
    // A frame of exactly 8 bytes passes the size test but has nothing between its length and
    // checksum, so it fails here.
    const std::optional<quint8> kind = in.readU8();
    if (!kind)
        return fail(QStringLiteral("frame ends before its key"));
    Frame result;
    if (*kind == integerKeyKind) {
        const std::optional<quint32> key = in.readU32();
        if (!key)
            return fail(QStringLiteral("frame ends inside its key"));
        result.key = StoreKey::integer(*key);
    } else if (*kind == textKeyKind) {
        const std::optional<quint8> size = in.readU8();
        // Checked before readUtf8, which returns nothing both for missing bytes and for ill-formed
        // text, so that each gets its own message.
        if (!size || *size > in.remaining())
            return fail(QStringLiteral("frame ends inside its key"));
        const std::optional<QString> key = in.readUtf8(*size);
        if (!key)
            return fail(QStringLiteral("key is not valid UTF-8"));
        result.key = *key;
    } else {
        return fail(QStringLiteral("unknown key kind %1").arg(*kind));
    }
    if (in.remaining() == 0)
        return result; // deletion frame
    QString valueError;
    std::optional<StoreValue> value = decoder.read(in, &valueError, warnings);
    if (!value)
        return fail(QStringLiteral("value of key \"%1\" cannot be decoded: %2")
                        .arg(result.key.toString(), valueError));
    result.value = std::move(*value);
    return result;
}

} // namespace orvane::core
