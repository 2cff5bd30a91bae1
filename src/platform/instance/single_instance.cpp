/*
 * Derives one identifier from the resource path and uses it to name both a lock file and a local
 * socket. The lock alone decides who is primary; the socket only carries the request to come
 * forward. claim takes the lock before listen touches the socket name, and a process that finds
 * the lock held becomes a client of that socket instead.
 */
#include "platform/instance/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace orvane::platform {

namespace {
constexpr int answerTimeoutMs = 1000;
const char activateMessage[] = "activate\n";

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    // Different spellings of one path must give one identifier: a relative path, a trailing slash
    // or a "." segment all end as the same absolute path.
    QString normalised = QDir::cleanPath(QFileInfo(key).absoluteFilePath());
#if defined(Q_OS_WIN)
    normalised = normalised.toLower();
#endif
    const QByteArray hash = QCryptographicHash::hash(normalised.toUtf8(), QCryptographicHash::Sha256);
    // Sixteen hex digits are 64 bits of the hash, which keeps the name short enough for the length
    // limit on Unix socket paths.
    m_id = QStringLiteral("orvane-") + QString::fromLatin1(hash.toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() const
{
    return QDir(runtimeFolder()).filePath(m_id + QStringLiteral(".lock"));
}

QString SingleInstance::serverName() const
{
#if defined(Q_OS_WIN)
    return m_id;
#else
    return QDir(runtimeFolder()).filePath(m_id + QStringLiteral(".socket"));
#endif
}

SingleInstance::Outcome SingleInstance::claim(QString* error)
{
    bool heldElsewhere = false;
    QDir().mkpath(runtimeFolder());
    if (m_lock.tryLock(lockPath(), error, &heldElsewhere)) {
        listen();
        return Outcome::Primary;
    }
    if (!heldElsewhere)
        return Outcome::Failed;

    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(answerTimeoutMs)) {
        socket.write(activateMessage);
        // Success means the request was written, not that the holder acted on it. Both waits
        // together can take two seconds.
        if (socket.waitForBytesWritten(answerTimeoutMs)) {
            socket.disconnectFromServer();
            return Outcome::ActivatedOther;
        }
    }
    return Outcome::InUse;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left at this name is a dead process's.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName()))
        return; // coming forward on request is a convenience; running is not at stake
    connect(m_server, &QLocalServer::newConnection, this, [this]() {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
                if (socket->readAll().startsWith("activate"))
                    emit activationRequested();
            });
        }
    });
}

} // namespace orvane::platform
