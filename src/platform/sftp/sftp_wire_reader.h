#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvane::platform {

struct SftpAttributes;

/// Reads SSH wire members from a received SFTP packet body, checking every
/// length against the bytes left. Once a read fails, every later read fails
/// too, so a parser can check `ok()` once at the end.
class SftpWireReader {
public:
    explicit SftpWireReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool u8(quint8* value);
    bool u32(quint32* value);
    bool u64(quint64* value);
    /// A length-prefixed string; the bytes are copied.
    bool string(QByteArray* value);
    bool attributes(SftpAttributes* attributes);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

private:
    bool take(qsizetype count, const char** data);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace orvane::platform
