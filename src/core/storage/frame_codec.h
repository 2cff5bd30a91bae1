#pragma once

#include "core/storage/frame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane::core {

class ValueDecoder;
class ValueEncoder;

/// The frames of a box file. Layout, little-endian:
///
///     u32 L (whole frame, >= 8) | key kind (0 integer, 1 text) |
///     key (u32, or u8 n + n UTF-8 bytes) | tagged value (absent: deletion) |
///     u32 CRC-32 (zlib's) of bytes 0 .. L-5
class FrameCodec {
public:
    static constexpr quint32 minFrameLength = 8;
    static constexpr int maxTextKeyBytes = 255;

    /// False and `error` set when `key` cannot be stored (a text key longer
    /// than 255 UTF-8 bytes).
    static bool isValidKey(const StoreKey& key, QString* error);

    /// One frame for `key`: a value frame, or a deletion frame when `value`
    /// is null. Nothing and `error` set when the key or value cannot be written.
    static std::optional<QByteArray> encode(const StoreKey& key, const StoreValue* value,
                                            const ValueEncoder& encoder, QString* error);

    /// The result of walking a file's frames by their length and checksum.
    struct Scan {
        std::vector<FrameSpan> frames; ///< the intact frames, in file order
        qint64 validEnd = 0;           ///< where the intact frames end
        QString stopReason;            ///< why walking stopped early; empty when all of it is frames
    };

    /// Walks `bytes` from offset 0 and stops at the first frame with fewer
    /// than 4 bytes left, a length below 8 or beyond the end, or a wrong
    /// checksum. Does not decode keys or values.
    static Scan scan(QByteArrayView bytes);

    /// Every intact frame in damaged bytes (a tail set aside): where a frame
    /// does not check out, the walk moves on byte by byte until one does.
    /// `validEnd` is the end of the last frame found; `stopReason` says how
    /// many bytes belonged to no intact frame.
    static Scan salvage(QByteArrayView bytes);

    /// Decodes one intact frame (as found by `scan`). Nothing and `error`
    /// set when the checksum holds but the key or value cannot be decoded.
    static std::optional<Frame> decode(QByteArrayView frame, const ValueDecoder& decoder,
                                       QString* error, QStringList* warnings);

    /// zlib's CRC-32 of `bytes`.
    static quint32 checksum(QByteArrayView bytes);
};

} // namespace orvane::core
