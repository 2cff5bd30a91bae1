#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::core {

/// Text another program chose (a host's banner, error or file name, a file's
/// own name) made safe to print into a terminal or one line of a log: control
/// characters (C0, DEL, C1) and the bidirectional formatting characters (which
/// can make "txt.exe" read "exe.txt") become visible escapes such as "\x1b"
/// and "\u202e"; a backslash is doubled so escapes stay unambiguous.
QString printableHostText(const QString& text);
/// The same for bytes that should be UTF-8: bytes that are not come out as
/// "\xNN", so nothing invalid reaches the terminal either.
QByteArray printableHostBytes(const QByteArray& bytes);

/// True for the characters that change the direction of the text around them
/// (U+061C, U+200E, U+200F, U+202A–U+202E, U+2066–U+2069).
bool isBidiControl(char32_t c);

} // namespace orvane::core
