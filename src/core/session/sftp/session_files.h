#pragma once

#include "core/session/sftp/file_item.h"
#include "platform/registry/observable.h"
#include "platform/sftp/sftp_error.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

namespace orvane::platform {
class SftpClient;
}

#include <functional>

namespace orvane::core {

class TermModel;

/// The file browser's place in one session's remote tree: the path bar, the
/// listing on screen and the directory it belongs to. It lives with the
/// session, so every tab keeps its own place while the browser panel is
/// reused for whichever tab is shown.
///
/// A listing always belongs to the directory it was made for: each load gets
/// a number, a late answer for an older load is dropped, and the actions act
/// on `listedPath` (the directory of the listing on screen), never on the
/// half-typed path bar. Navigation always loads; only bare refreshes closer
/// than 300 ms together are dropped.
///
/// Created with the session (`attach`) and found from it (`of`); a child of
/// the session.
class SessionFiles : public QObject {
    Q_OBJECT
public:
    enum class Availability {
        NotConnected,  ///< no connection, or still connecting
        NoSftp,        ///< the server refused the SFTP subsystem
        Ready,
    };

    static SessionFiles* attach(TermModel* session);
    static SessionFiles* of(const TermModel* session);

    TermModel* session() const { return m_session; }

    /// The text of the path bar: the directory being shown or being loaded.
    platform::Observable<QString> pathText{QStringLiteral("/")};
    /// The entries of `listedPath`, sorted.
    platform::Observable<QList<FileItem>> items;
    /// True while a listing is under way.
    platform::Observable<bool> loading{false};
    /// Why the last listing failed ("" when it did not).
    platform::Observable<QString> error;
    platform::Observable<Availability> availability{Availability::NotConnected};

    /// The directory whose entries `items` holds ("" before the first listing).
    const QByteArray& listedPath() const { return m_listedPath; }

    /// Lists `dir` and makes it the directory shown.
    void load(const QByteArray& dir);
    /// Something changed in `dir` behind the browser's back (an edited file
    /// went back): lists it again when it is the one on screen.
    void folderChanged(const QByteArray& dir);
    /// Lists the path bar's directory again; dropped within 300 ms of the
    /// last accepted refresh.
    void refresh();
    /// Relative to the listing on screen: a sub-folder, ".", "..", or a typed
    /// path (absolute or relative).
    void navigate(const QByteArray& name);
    /// Loads the shown directory once the browser first shows this session.
    void ensureLoaded();

    /// The error code of a folder removal refused because the folder holds entries.
    static constexpr quint32 FolderNotEmpty = 2000;

    using Done = std::function<void(const platform::SftpError& error)>;
    /// The actions below act in `listedPath` and refresh it when they succeed.
    void createFolder(const QByteArray& name, Done done);
    /// Creates an empty file; an existing one is never truncated.
    void createFile(const QByteArray& name, Done done);
    /// `to` may hold "/" (moves the entry) or be absolute.
    void rename(const QByteArray& from, const QByteArray& to, Done done);
    /// Removes a file, or an empty folder (else FolderNotEmpty); never recursive.
    void remove(const FileItem& item, Done done);
    void setPermissions(const QByteArray& name, quint32 mode, Done done);

    /// The full path of an entry of the listing on screen.
    QByteArray pathOf(const QByteArray& name) const;

signals:
    /// Emitted when a listing replaced `items` (for `dir`).
    void listed(const QByteArray& dir);

private:
    /// Finds which symbolic links of the listing of `dir` lead to regular
    /// files, so they open and edit as files.
    void resolveLinks(const QByteArray& dir, quint64 generation);
    explicit SessionFiles(TermModel* session);
    void onStatusChanged();
    void onCurrentPathChanged();
    void afterAction(const platform::SftpError& error, const Done& done);

    TermModel* m_session;
    QByteArray m_listedPath;
    quint64 m_generation = 0;
    QElapsedTimer m_lastRefresh;
    bool m_wanted = false;
    bool m_pathKnown = false;  // the shell's directory has been heard of
    QPointer<platform::SftpClient> m_watchedClient;
};

} // namespace orvane::core
