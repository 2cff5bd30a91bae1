#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace orvane::platform {

/// What a decoder does with bytes that are not valid in its encoding.
enum class MalformedInput {
    Fail,    ///< stop with an error (strict)
    Replace, ///< emit U+FFFD for each bad byte and go on (a live stream)
};

/// Result of a decode or encode step: the output, or an error text.
template <typename T>
struct CodecResult {
    T value;
    QString error; ///< empty on success
    bool ok() const { return error.isEmpty(); }
};

/// A streaming decoder for one encoding. A multibyte character split between
/// two chunks is held back and completed by the next chunk, so callers may
/// feed network reads as they come.
class StreamDecoder {
public:
    /// `codec` is an iconv name (see `EncodingTable::codecFor`). An unknown
    /// name makes every `decode` fail.
    explicit StreamDecoder(const QByteArray& codec, MalformedInput mode = MalformedInput::Fail);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    /// Decodes `bytes` after whatever an earlier chunk left incomplete.
    /// In `Fail` mode an invalid sequence fails the whole chunk (nothing of it
    /// is returned) and the decoder is reset.
    CodecResult<QString> decode(const QByteArray& bytes);

    /// Ends the stream: bytes still held back are an incomplete character
    /// (an error in `Fail` mode, U+FFFD in `Replace` mode).
    CodecResult<QString> finish();

    /// Bytes held back waiting for the rest of a character.
    qsizetype pending() const { return m_pending.size(); }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QByteArray m_pending;
    MalformedInput m_mode;
};

/// Encodes text into one encoding, strictly: a character the encoding cannot
/// represent fails the whole piece, naming the character, and nothing of
/// that piece is produced.
CodecResult<QByteArray> encodeText(const QByteArray& codec, const QString& text);

/// Decodes a complete byte string strictly.
CodecResult<QString> decodeBytes(const QByteArray& codec, const QByteArray& bytes);

} // namespace orvane::platform
