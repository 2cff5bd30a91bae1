#include "platform/ssh/known_hosts_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace orvane::platform {

namespace {

// `text` against a pattern where '*' stands for any run of characters and
// '?' for one, as OpenSSH matches host names (case aside: both come lower).
bool globMatches(const char* pattern, const char* text)
{
    // Brackets have no special meaning here, so "[nas.lan]:2222" is compared character by
    // character.
    for (; *pattern; ++pattern, ++text) {
        if (*pattern == '*') {
            // Runs of '*' fold into one, so the rest of the pattern starts with something that
            // needs a character. That is why running out of text below means no match.
            while (pattern[1] == '*')
                ++pattern;
            if (!pattern[1])
                return true;
            // Tries the rest of the pattern at each position: "*.lan" against "nas.lan" fails at
            // "nas.lan", "as.lan" and "s.lan", then matches at ".lan".
            for (; *text; ++text) {
                if (globMatches(pattern + 1, text))
                    return true;
            }
            return false;
        }
        // The end-of-text test comes first, so '?' cannot match the terminator and step past it.
        if (!*text || (*pattern != '?' && *pattern != *text))
            return false;
    }
    return !*text;
}

// One pattern of a line's comma-separated list against the wanted host text.
bool patternMatches(const QByteArray& pattern, const QByteArray& wanted)
{
    if (pattern.startsWith("|1|")) {
        // After the "|1|" prefix come the salt and the MAC. The host name cannot be read back from
        // them, so the wanted text is hashed with the same salt and the results compared.
        const QList<QByteArray> parts = pattern.mid(3).split('|');
        if (parts.size() != 2)
            return false;
        const QByteArray salt = QByteArray::fromBase64(parts.at(0));
        const QByteArray mac = QMessageAuthenticationCode::hash(wanted, salt, QCryptographicHash::Sha1);
        return mac == QByteArray::fromBase64(parts.at(1));
    }
    return globMatches(pattern.toLower().constData(), wanted.toLower().constData());
}

// A line's host list names the wanted host when one of its patterns matches
// and no negated one ("!pattern") does.
bool hostMatches(const QByteArray& patterns, const QByteArray& wanted)
{
    bool matched = false;
    // The scan goes on after a match because a later negation still excludes the host:
    // "*.lan,!nas.lan" does not match nas.lan. A list of negations alone matches nothing.
    for (const QByteArray& pattern : patterns.split(',')) {
        if (pattern.startsWith('!')) {
            if (patternMatches(pattern.mid(1), wanted))
                return false;
        } else if (!matched) {
            matched = patternMatches(pattern, wanted);
        }
    }
    return matched;
}

} // namespace

QString KnownHostsFile::hostPattern(const QString& host, quint16 port)
{
    return port == 22 ? host : QStringLiteral("[%1]:%2").arg(host).arg(port);
}

QString KnownHostsFile::fingerprint(const QByteArray& keyBlob)
{
    // The 32-byte digest makes 44 Base64 characters, 43 without the padding.
    const QByteArray digest = QCryptographicHash::hash(keyBlob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:")
        + QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QByteArray KnownHostsFile::keyType(const QByteArray& keyBlob)
{
    if (keyBlob.size() < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(keyBlob.constData());
    // The size test above keeps the subtraction from going below zero. For "ssh-ed25519" the
    // length is 11 and the type is bytes 4 to 14.
    if (length == 0 || length > quint32(keyBlob.size() - 4))
        return {};
    return keyBlob.mid(4, length);
}

QByteArray KnownHostsFile::entryLine(const QString& host, quint16 port, const QByteArray& keyBlob)
{
    return hostPattern(host, port).toUtf8() + ' ' + keyType(keyBlob) + ' ' + keyBlob.toBase64() + '\n';
}

KnownHostsFile::Lookup KnownHostsFile::lookupIn(const QByteArray& fileText, const QString& host, quint16 port,
                                                const QByteArray& keyBlob)
{
    const QByteArray wanted = hostPattern(host, port).toUtf8();
    Lookup result;
    bool known = false;
    for (const QByteArray& rawLine : fileText.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Tabs and repeated spaces become single spaces, so the split yields no empty fields.
        QList<QByteArray> fields = line.simplified().split(' ');
        // A marker shifts the fields by one: the key is field 3 here and field 2 on a plain line.
        if (line.startsWith('@')) {
            // A revoked key is refused whatever hosts the line names.
            if (fields.size() >= 4 && fields.at(0) == "@revoked" && QByteArray::fromBase64(fields.at(3)) == keyBlob)
                return {Match::Revoked, {}};
            continue;
        }
        if (fields.size() < 3 || !hostMatches(fields.at(0), wanted))
            continue;
        const QByteArray recorded = QByteArray::fromBase64(fields.at(2));
        if (recorded == keyBlob && fields.at(1) == keyType(keyBlob)) {
            // No early return, as a revocation may still follow.
            known = true;
            continue;
        }
        // Holds only if no line has the offered key. With an RSA and an Ed25519 line for one host,
        // offering either gives Known and drops this result; a third key gives Changed with both
        // fingerprints.
        result.match = Match::Changed;
        result.recordedFingerprints.append(fingerprint(recorded));
    }
    // Read to the end: a later "@revoked" line overrides a recorded key.
    return known ? Lookup{Match::Known, {}} : result;
}

KnownHostsFile::Lookup KnownHostsFile::lookup(const QString& host, quint16 port, const QByteArray& keyBlob) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return lookupIn(file.readAll(), host, port, keyBlob);
}

namespace {

// Creates `folder` and its missing parents, each new one for its owner alone
// (the file lives in the store folder or ~/.ssh, both owner-only).
bool makePrivatePath(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || !makePrivatePath(parent))
        return false;
    return QDir().mkdir(info.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || QFileInfo(folder).isDir();
}

} // namespace

bool KnownHostsFile::record(const QString& host, quint16 port, const QByteArray& keyBlob, QString* error) const
{
    const QFileInfo info(m_path);
    if (!makePrivatePath(info.absolutePath())) {
        *error = QStringLiteral("Cannot create the folder of the host key file %1").arg(info.absolutePath());
        return false;
    }
    QFile file(m_path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        *error = QStringLiteral("Cannot write the host key file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray line = entryLine(host, port, keyBlob);
    // Keep one entry per line even after a hand edit without a final line feed.
    if (file.size() > 0 && file.seek(file.size() - 1) && file.peek(1) != "\n")
        line.prepend('\n');
    if (file.write(line) != line.size() || !file.flush()) {
        *error = QStringLiteral("Cannot write the host key file %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

} // namespace orvane::platform
