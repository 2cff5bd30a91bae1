#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane::core {

/// The bytes of an edited file as text and back, unchanged where the user
/// changed nothing: UTF-8 when the bytes are valid UTF-8, else the host's
/// encoding; a UTF-8 byte-order mark and the line endings are kept.
struct EditedText {
    QString text;            ///< without the byte-order mark; line endings as in the file
    QByteArray codec;        ///< "UTF-8" or the host's iconv name
    bool byteOrderMark = false;

    /// Reads `bytes`; nothing with `error` set for a binary file (a NUL
    /// byte) or bytes valid in neither encoding.
    static std::optional<EditedText> decode(const QByteArray& bytes, const QByteArray& hostCodec, QString* error);
    /// The bytes to save for `text`; nothing with `error` set when the
    /// encoding cannot hold a character of it.
    std::optional<QByteArray> encode(const QString& newText, QString* error) const;
};

} // namespace orvane::core
