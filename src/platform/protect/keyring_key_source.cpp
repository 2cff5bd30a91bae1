/*
 * Keeps the key as Base64 text in a desktop keyring item. A request first checks that a secret
 * service answers, then reads the item, and creates and stores a new key only when the item does
 * not exist. The keychain jobs are asynchronous, so each is run to its end in a local event loop
 * while the mutex is held.
 */
#include "platform/protect/keyring_key_source.h"

#include "platform/protect/secret_service_probe.h"

#include <QEventLoop>

#if defined(Q_OS_LINUX)
#include <qt6keychain/keychain.h>
#include <openssl/rand.h>
#endif

namespace orvane::platform {

KeyringKeySource::KeyringKeySource(QString service, QString entry)
    : m_service(std::move(service)), m_entry(std::move(entry))
{
}

QString KeyringKeySource::description() const
{
    return QStringLiteral("desktop keyring item %1/%2").arg(m_service, m_entry);
}

bool KeyringKeySource::available()
{
    QMutexLocker lock(&m_mutex);
    // Probed once per object; a negative answer is kept as well, so a service that starts later
    // goes unnoticed.
    if (!m_available)
        m_available = SecretServiceProbe::answers();
    return *m_available;
}

#if defined(Q_OS_LINUX)

namespace {

// Runs a keychain job to its end. The jobs report through signals, so a local
// event loop waits for them; the probe has made sure a service answers.
void runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    // Connected before the start, so the finishing signal cannot be missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

std::optional<QByteArray> KeyringKeySource::loadOrCreateKey(QString* error)
{
    // Must come before the lock below: available() takes the same non-recursive mutex and would
    // deadlock.
    if (!available()) {
        if (error)
            *error = QStringLiteral("the desktop keyring does not answer");
        return std::nullopt;
    }
    QMutexLocker lock(&m_mutex);
    QKeychain::ReadPasswordJob read(m_service);
    // The job lives on the stack, so it must not delete itself when finished.
    read.setAutoDelete(false);
    read.setKey(m_entry);
    runJob(read);
    if (read.error() == QKeychain::NoError) {
        const QByteArray key = QByteArray::fromBase64(read.textData().toLatin1());
        // A wrong length is reported and the item left alone, since overwriting it would lose the
        // secrets protected with it.
        if (key.size() == keySize)
            return key;
        if (error)
            *error = QStringLiteral("the key in the %1 is damaged").arg(description());
        return std::nullopt;
    }
    // Only a missing entry may lead to a new key; after another error, such as refused access, a
    // key may still exist and writing would replace it.
    if (read.error() != QKeychain::EntryNotFound) {
        if (error)
            *error = QStringLiteral("cannot read the %1: %2").arg(description(), read.errorString());
        return std::nullopt;
    }

    QByteArray key(keySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), keySize) != 1) {
        if (error)
            *error = QStringLiteral("the system's random source failed");
        return std::nullopt;
    }
    QKeychain::WritePasswordJob write(m_service);
    write.setAutoDelete(false);
    write.setKey(m_entry);
    write.setTextData(QString::fromLatin1(key.toBase64()));
    runJob(write);
    if (write.error() != QKeychain::NoError) {
        if (error)
            *error = QStringLiteral("cannot store a key in the %1: %2").arg(description(), write.errorString());
        return std::nullopt;
    }
    // Reached only once the keyring has stored the key, so no data is encrypted under a key that
    // was never kept.
    return key;
}

#else

std::optional<QByteArray> KeyringKeySource::loadOrCreateKey(QString* error)
{
    if (error)
        *error = QStringLiteral("no desktop keyring on this system");
    return std::nullopt;
}

#endif

} // namespace orvane::platform
