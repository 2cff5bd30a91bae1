/*
 * Keeps a random 32-byte key in a file, creating it on first use and reading it back on every
 * request. A new key is written and synced under a temporary name, then published in a way that
 * cannot replace an existing file. Whoever wins that race, the key returned is the one read from
 * the final path.
 */
#include "platform/protect/key_file_source.h"

#include "platform/fs/durable_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/rand.h>

#if !defined(_WIN32)
#include <cerrno>
#include <unistd.h>
#endif

namespace orvane::platform {

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

KeyFileSource::KeyFileSource(QString path) : m_path(std::move(path)) {}

QString KeyFileSource::defaultPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Orvane/store-secret.key"));
}

QString KeyFileSource::description() const
{
    return QStringLiteral("key file %1").arg(m_path);
}

std::optional<QByteArray> KeyFileSource::loadOrCreateKey(QString* error)
{
    // create() also succeeds when another process published first, so the key must come from
    // load() and not from what create() generated.
    if (!QFileInfo::exists(m_path) && !create(error))
        return std::nullopt;
    return load(error);
}

std::optional<QByteArray> KeyFileSource::load(QString* error) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the key file %1: %2").arg(m_path, file.errorString());
        return std::nullopt;
    }
    // Asks for one byte too many so that an overlong file shows up: anything longer than 32 bytes
    // reads as 33 and is refused.
    const QByteArray key = file.read(keySize + 1);
    if (key.size() != keySize) {
        // Never replaced: the secrets protected with it would be lost.
        if (error)
            *error = QStringLiteral("The key file %1 is damaged (%2 bytes instead of %3)")
                         .arg(m_path).arg(key.size()).arg(keySize);
        return std::nullopt;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Narrows a file whose mode was widened; the key is returned even if that change fails.
    if (file.permissions().testAnyFlags(others))
        file.setPermissions(ownerOnly);
    return key;
}

bool KeyFileSource::create(QString* error) const
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    // The owner's execute bit is what lets the folder be entered, giving 0700.
    QFile(folder).setPermissions(ownerOnly | QFileDevice::ExeOwner);

    QByteArray key(keySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), keySize) != 1)
        return fail(QStringLiteral("The system's random source failed"));

    // Written in full under a private name, then published under the real
    // name only if no one else got there first.
    const QString temporary = QStringLiteral("%1.tmp-%2").arg(m_path).arg(QCoreApplication::applicationPid());
    // A leftover from a crashed process with the same id would otherwise make the NewOnly open
    // fail.
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("Cannot create %1: %2").arg(temporary, file.errorString()));
    QString syncError;
    // Permissions are narrowed before the key bytes go in, and the data is synced before the real
    // name can point at it.
    const bool written = file.setPermissions(ownerOnly) && file.write(key) == keySize
        && DurableFiles::sync(file, &syncError);
    file.close();
    if (!written) {
        QFile::remove(temporary);
        return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, syncError.isEmpty() ? file.errorString() : syncError));
    }
#if !defined(_WIN32)
    // link() fails when the target exists, whereas a POSIX rename would silently replace another
    // process's key.
    const bool published = ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(m_path).constData()) == 0;
    // errno has to be read here, before the later file calls can overwrite it.
    const bool lostRace = !published && errno == EEXIST;
#else
    const bool published = QFile::rename(temporary, m_path);
    const bool lostRace = !published && QFileInfo::exists(m_path);
#endif
    // After a successful link this drops only the second name; after a lost race it discards the
    // unused key.
    QFile::remove(temporary);
    if (!published && !lostRace)
        return fail(QStringLiteral("Cannot create the key file %1").arg(m_path));
    DurableFiles::syncDirectory(folder);
    return true;
}

} // namespace orvane::platform
