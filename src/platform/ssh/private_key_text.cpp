#include "platform/ssh/private_key_text.h"

#include <QtEndian>

namespace orvane::platform {

namespace {

constexpr char kOpenSshBegin[] = "-----BEGIN OPENSSH PRIVATE KEY-----";
constexpr char kOpenSshEnd[] = "-----END OPENSSH PRIVATE KEY-----";
constexpr char kOpenSshMagic[] = "openssh-key-v1";  // followed by a NUL byte

// The cipher name of an OpenSSH container: magic, NUL, then an SSH string.
bool openSshEncrypted(const QByteArray& text)
{
    const qsizetype begin = text.indexOf(kOpenSshBegin);
    const qsizetype end = text.indexOf(kOpenSshEnd);
    if (begin < 0 || end < begin)
        return false;
    const qsizetype bodyStart = begin + qsizetype(sizeof(kOpenSshBegin) - 1);
    const QByteArray blob = QByteArray::fromBase64(text.mid(bodyStart, end - bodyStart).simplified());
    const qsizetype magicSize = qsizetype(sizeof(kOpenSshMagic));  // includes the NUL
    if (blob.size() < magicSize + 4 || !blob.startsWith(QByteArray(kOpenSshMagic, magicSize)))
        return false;
    const quint32 nameLength = qFromBigEndian<quint32>(blob.constData() + magicSize);
    if (nameLength > quint32(blob.size() - magicSize - 4))
        return false;
    return blob.mid(magicSize + 4, nameLength) != "none";
}

} // namespace

QByteArray PrivateKeyText::normalize(const QByteArray& text)
{
    QByteArray result = text.trimmed();
    result.replace("\r\n", "\n");
    return result;
}

PrivateKeyText PrivateKeyText::inspect(const QByteArray& normalized)
{
    PrivateKeyText info;
    if (normalized.contains(kOpenSshBegin)) {
        info.format = Format::OpenSsh;
        info.encrypted = openSshEncrypted(normalized);
    } else if (normalized.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----")) {
        info.format = Format::Pkcs8;
        info.encrypted = true;
    } else if (normalized.contains("-----BEGIN PRIVATE KEY-----")) {
        info.format = Format::Pkcs8;
    } else if (normalized.contains(" PRIVATE KEY-----")) {
        info.format = Format::Pem;
        info.encrypted = normalized.contains("Proc-Type: 4,ENCRYPTED");
    }
    return info;
}

} // namespace orvane::platform
