#pragma once

#include "platform/registry/observable.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace orvane::core {

class TermModel;

/// A remote file open for editing: its local copy, where it came from, and
/// what the server held when the copy was made or last went back (to see a
/// change made by someone else before overwriting it).
class EditedFile : public QObject {
    Q_OBJECT
public:
    QPointer<TermModel> session;  ///< the session it was last opened from
    QString hostId;
    QByteArray serverPath;
    QString localPath;
    bool builtIn = false;         ///< opened in the built-in editor (else the desktop's program)
    QDateTime lastModified;       ///< the local copy's modification time last seen
    bool isUploading = false;
    bool needsUpload = false;     ///< saved again while an upload ran
    qint64 remoteSize = -1;
    QDateTime remoteTime;
    quint32 remoteMode = 0644;
};

/// What to do with a save when the remote file changed since it was opened.
enum class EditConflictChoice { Overwrite, KeepTheirs, SaveCopy };

/// The remote files open for editing, for the whole program, and the one
/// watcher that sends each saved copy back. Copies live in a folder per host
/// and remote path under "Orvane_edit" in the user's own runtime folder, so
/// two files of the same name never share a copy and no other local user can
/// read them (folders 0700, files 0600). A save goes back through a
/// temporary name renamed into place, keeping the file's mode; when the
/// remote file changed (size or modification time) since it was opened, the
/// user is asked first (`conflicted`).
class EditedFiles : public QObject {
    Q_OBJECT
public:
    static EditedFiles& instance();
    EditedFiles();

    platform::ObservableList<EditedFile*> files;

    /// The largest file opened for editing, in bytes.
    static constexpr qint64 kLargest = 10240000;
    /// "Orvane_edit" in the user's runtime folder (their cache folder
    /// without one).
    static QString editRoot();
    /// The local copy of `remotePath` on host `hostId`.
    static QString localPathFor(const QString& hostId, const QString& user, const QByteArray& remotePath);

    enum class OpenError { None, TooLarge, NotRegular, Failed };
    using Opened = std::function<void(EditedFile* file, OpenError error, const QString& message)>;
    /// Downloads the remote file into its local copy (replacing an earlier
    /// copy), backs the copy up, and watches it.
    void open(TermModel* session, const QByteArray& remotePath, bool builtIn, Opened done);

    /// Starts the watcher (a pass every second; idempotent).
    void startWatching();
    /// How long a changed copy must stay unchanged before it is sent (tests shorten it).
    void setSettleMs(int ms) { m_settleMs = ms; }

signals:
    /// Emitted when a saved copy has gone back to the host.
    void uploaded(orvane::core::EditedFile* file);
    /// Emitted when sending a saved copy back failed.
    void uploadFailed(orvane::core::EditedFile* file, const QString& error);
    /// Emitted when the remote file changed since it was opened; call
    /// `answer` once with the user's choice. Without a receiver nothing is
    /// overwritten and `uploadFailed` says why.
    void conflicted(orvane::core::EditedFile* file, std::function<void(orvane::core::EditConflictChoice)> answer);

private:
    void pass();
    void upload(EditedFile* file);
    void send(EditedFile* file, const QByteArray& target);
    void keepTheirs(EditedFile* file);
    void uploadDone(EditedFile* file, const QString& error);

    QTimer m_timer;
    int m_settleMs = 1000;
};

} // namespace orvane::core
