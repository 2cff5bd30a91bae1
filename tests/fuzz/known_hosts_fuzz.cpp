// Fuzz target for reading a known_hosts file. The input's first line names
// the host (and its port after a space); the rest is the file. Besides
// crashes and hangs (host patterns are globs) it checks that a file with
// the host's entry appended, plainly or hashed as OpenSSH writes it, knows
// the key unless an "@revoked" line refuses it, and that "changed" always
// comes with the fingerprints recorded.
#include "platform/ssh/known_hosts_file.h"
#include "fuzz_require.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <cstdint>

namespace {

using orvane::fuzz::require;

using namespace orvane::platform;
using Match = KnownHostsFile::Match;

QByteArray keyBlob(const QByteArray& seed)
{
    QByteArray blob;
    const QByteArray type = "ssh-ed25519";
    char length[4];
    qToBigEndian<quint32>(quint32(type.size()), length);
    blob.append(length, 4).append(type);
    const QByteArray key = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    qToBigEndian<quint32>(quint32(key.size()), length);
    return blob.append(length, 4).append(key);
}

void checkLookup(const KnownHostsFile::Lookup& lookup)
{
    require((lookup.match == Match::Changed) == !lookup.recordedFingerprints.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray first = newline < 0 ? input : input.left(newline);
    const QByteArray file = newline < 0 ? QByteArray() : input.mid(newline + 1);

    // A host name as a user types one: letters, digits, dots, dashes, colons.
    QByteArray hostBytes;
    const qsizetype space = first.indexOf(' ');
    for (char c : first.left(space < 0 ? first.size() : space)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':')
            hostBytes.append(c);
    }
    if (hostBytes.isEmpty())
        hostBytes = "example.org";
    const QString host = QString::fromLatin1(hostBytes);
    const quint16 port = space < 0 ? 22 : quint16(first.mid(space + 1).toUInt());
    const QByteArray blob = keyBlob(first);

    const KnownHostsFile::Lookup plain = KnownHostsFile::lookupIn(file, host, port, blob);
    checkLookup(plain);
    checkLookup(KnownHostsFile::lookupIn(file, host, port, file));
    const bool revoked = plain.match == Match::Revoked;

    QByteArray withEntry = file;
    if (!withEntry.isEmpty() && !withEntry.endsWith('\n'))
        withEntry.append('\n');
    const KnownHostsFile::Lookup appended =
        KnownHostsFile::lookupIn(withEntry + KnownHostsFile::entryLine(host, port, blob), host, port, blob);
    require(appended.match == (revoked ? Match::Revoked : Match::Known));

    const QByteArray salt = QCryptographicHash::hash(file, QCryptographicHash::Sha1);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(KnownHostsFile::hostPattern(host, port).toUtf8(), salt, QCryptographicHash::Sha1);
    const QByteArray hashed = "|1|" + salt.toBase64() + '|' + mac.toBase64() + ' ' + KnownHostsFile::keyType(blob) + ' '
        + blob.toBase64() + '\n';
    const KnownHostsFile::Lookup hashedLookup = KnownHostsFile::lookupIn(withEntry + hashed, host, port, blob);
    require(hashedLookup.match == (revoked ? Match::Revoked : Match::Known));
    return 0;
}
