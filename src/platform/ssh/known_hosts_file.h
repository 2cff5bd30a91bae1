#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane::platform {

/// A host key file in OpenSSH's known_hosts format: one line per key,
/// "pattern key-type base64-blob", where the pattern is the host name for
/// port 22 and "[host]:port" otherwise. Hashed patterns ("|1|salt|hmac")
/// written by OpenSSH are understood too. A key on an "@revoked" line is
/// refused for every host; "@cert-authority" lines and patterns with
/// wildcards or negations are passed over.
class KnownHostsFile {
public:
    enum class Match {
        Unknown,  ///< no key recorded for the address and port
        Known,    ///< the offered key is recorded
        Changed,  ///< other keys are recorded for the address and port
        Revoked,  ///< the offered key is marked "@revoked"
    };
    struct Lookup {
        Match match = Match::Unknown;
        QStringList recordedFingerprints;  ///< SHA-256 fingerprints recorded for the address (Changed)
    };

    explicit KnownHostsFile(QString path) : m_path(std::move(path)) {}

    QString path() const { return m_path; }

    /// Looks the key blob (the SSH wire form of a public key) up for the host
    /// and port. A missing file knows no host.
    Lookup lookup(const QString& host, quint16 port, const QByteArray& keyBlob) const;

    /// Appends the key for host and port, creating the file (readable by the
    /// user only) and its folder when missing.
    bool record(const QString& host, quint16 port, const QByteArray& keyBlob, QString* error) const;

    /// `lookup` over the text of a file.
    static Lookup lookupIn(const QByteArray& fileText, const QString& host, quint16 port, const QByteArray& keyBlob);

    /// "host" for port 22, "[host]:port" otherwise.
    static QString hostPattern(const QString& host, quint16 port);

    /// "SHA256:" and the unpadded Base64 of the blob's SHA-256, as OpenSSH prints it.
    static QString fingerprint(const QByteArray& keyBlob);

    /// The key type named at the start of a key blob ("ssh-ed25519" …); empty when malformed.
    static QByteArray keyType(const QByteArray& keyBlob);

    /// The line `record` appends, with its line feed.
    static QByteArray entryLine(const QString& host, quint16 port, const QByteArray& keyBlob);

private:
    QString m_path;
};

} // namespace orvane::platform
