/*
 * Turns file bytes into editable text and back by trying UTF-8 first and the host's encoding
 * second. The codec that worked and the presence of a mark are remembered, so encoding reverses
 * the same steps.
 */
#include "core/session/sftp/edited_text.h"

#include "platform/codec/text_codec.h"

namespace orvane::core {

namespace {
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf8 = QByteArrayLiteral("UTF-8");
} // namespace

std::optional<EditedText> EditedText::decode(const QByteArray& bytes, const QByteArray& hostCodec, QString* error)
{
    // Checked first because a NUL is valid UTF-8 and would otherwise decode.
    if (bytes.contains('\0')) {
        *error = QStringLiteral("This is a binary file; it cannot be edited as text");
        return std::nullopt;
    }
    EditedText result;
    QByteArray body = bytes;
    if (body.startsWith(kUtf8Bom)) {
        result.byteOrderMark = true;
        body.remove(0, kUtf8Bom.size());
    }
    platform::CodecResult<QString> utf8 = platform::decodeBytes(kUtf8, body);
    if (utf8.ok()) {
        result.text = utf8.value;
        result.codec = kUtf8;
        return result;
    }
    // A byte-order mark already declares UTF-8, so no other encoding is tried after it. A host
    // codec of "utf-8" in any letter case has just failed.
    if (!result.byteOrderMark && !hostCodec.isEmpty() && hostCodec.toUpper() != kUtf8) {
        platform::CodecResult<QString> host = platform::decodeBytes(hostCodec, body);
        if (host.ok()) {
            result.text = host.value;
            result.codec = hostCodec;
            return result;
        }
    }
    *error = QStringLiteral("The file is neither UTF-8 nor in the host's encoding");
    return std::nullopt;
}

std::optional<QByteArray> EditedText::encode(const QString& newText, QString* error) const
{
    platform::CodecResult<QByteArray> bytes = platform::encodeText(codec, newText);
    if (!bytes.ok()) {
        *error = bytes.error;
        return std::nullopt;
    }
    // Puts back the mark that decode() removed.
    return byteOrderMark ? kUtf8Bom + bytes.value : bytes.value;
}

} // namespace orvane::core
