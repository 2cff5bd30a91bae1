#pragma once

#include "platform/fs/exclusive_file_lock.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace orvane::platform {

/// Keeps one running program per resource (Orvane: per store folder).
///
/// The first process to `claim` the key holds a lock for its lifetime and
/// listens on a local socket; a later process finds the lock taken, asks
/// the holder to come forward and learns whether it answered.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Primary,        ///< this process holds the key now
        ActivatedOther, ///< another process holds it and was asked to come forward
        InUse,          ///< another process holds it and did not answer
        Failed,         ///< the lock could not be tried (see error)
    };

    /// `key` names the resource, for example the store folder's path.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome claim(QString* error);

    /// The lock file and the local socket used for `key` (in the user's
    /// runtime folder, so other users cannot reach them).
    QString lockPath() const;
    QString serverName() const;

signals:
    /// Emitted in the holding process when a later start asks it to come forward.
    void activationRequested();

private:
    void listen();

    QString m_id;
    ExclusiveFileLock m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace orvane::platform
