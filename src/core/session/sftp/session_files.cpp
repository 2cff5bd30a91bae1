/*
 * Keeps the listing of one remote directory in step with a terminal session and runs file actions
 * inside it. Changes of the session's status or path, navigation and refreshes lead to load(),
 * which lists the directory, publishes the sorted items and then has resolveLinks() fill in
 * symbolic links. Each load() raises m_generation, and listing replies carrying an older number
 * are dropped. Until ensureLoaded() or load() sets m_wanted, session changes fetch no listing.
 * Actions answer through their Done callback, and afterAction() lists the directory again when one
 * succeeded.
 */
#include "core/session/sftp/session_files.h"

#include "core/logic/config/settings.h"
#include "core/session/sftp/remote_path.h"
#include "core/session/term_model.h"
#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_protocol.h"

#include <QPointer>

#include <algorithm>

namespace orvane::core {

using platform::SftpClient;
using platform::SftpError;

namespace {
constexpr qint64 kRefreshThrottleMs = 300;

SftpError noSftp()
{
    return {platform::sftp::NoConnection, QStringLiteral("The session has no SFTP connection")};
}

// Only Closed rules a client out, so one that is not yet Ready is handed requests too;
// `availability` is stricter and asks for Ready.
SftpClient* readyClient(const TermModel* session)
{
    SftpClient* sftp = session->sftp();
    return sftp && sftp->state() != SftpClient::State::Closed ? sftp : nullptr;
}
} // namespace

SessionFiles::SessionFiles(TermModel* session) : QObject(session), m_session(session)
{
    // of() finds the object by this name among the session's direct children; with another name
    // attach() would create a second one.
    setObjectName(QStringLiteral("SessionFiles"));
    connect(&session->status, &platform::ObservableBase::changed, this, &SessionFiles::onStatusChanged);
    connect(&session->currentPath, &platform::ObservableBase::changed, this, &SessionFiles::onCurrentPathChanged);
    pathText.set(session->currentPath.value());
    // Attached to a session that is already connected, too.
    onStatusChanged();
}

SessionFiles* SessionFiles::attach(TermModel* session)
{
    if (SessionFiles* existing = of(session))
        return existing;
    return new SessionFiles(session);
}

SessionFiles* SessionFiles::of(const TermModel* session)
{
    return session ? session->findChild<SessionFiles*>(QStringLiteral("SessionFiles"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void SessionFiles::onStatusChanged()
{
    if (m_session->status.value() != SessionStatus::Connected) {
        availability.set(Availability::NotConnected);
        return;
    }
    SftpClient* sftp = m_session->sftp();
    availability.set(sftp && sftp->state() == SftpClient::State::Ready ? Availability::Ready : Availability::NoSftp);
    // The client is remembered so that further status changes do not connect `closed` to it again.
    if (sftp && sftp != m_watchedClient) {
        m_watchedClient = sftp;
        connect(sftp, &SftpClient::closed, this, [this] { availability.set(Availability::NotConnected); });
    }
    // A reconnected session lists its directory again.
    if (m_wanted && availability.value() == Availability::Ready)
        load(m_listedPath.isEmpty() ? pathText.value().toUtf8() : m_listedPath);
}

void SessionFiles::onCurrentPathChanged()
{
    // Set before the early returns: ensureLoaded() needs to know that the shell has reported, even
    // when nothing is listed now.
    m_pathKnown = true;
    const QByteArray dir = m_session->currentPath.value().toUtf8();
    if (dir.isEmpty() || dir == m_listedPath)
        return;
    // Without following, the shell's directory is only where the browser
    // starts: once it lists one, it stays where the user goes.
    if (!Settings::get(Settings::sftpAutoFollow) && !m_listedPath.isEmpty())
        return;
    if (m_wanted)
        load(dir);
    else
        pathText.set(m_session->currentPath.value());
}

void SessionFiles::ensureLoaded()
{
    m_wanted = true;
    if (!m_listedPath.isEmpty() || loading.value())
        return;
    SftpClient* sftp = readyClient(m_session);
    if (m_pathKnown || !sftp) {
        load(pathText.value().toUtf8());
        return;
    }
    // The shell has not told its directory yet: start in the login directory.
    loading.set(true);
    // Shares the counter with load(), so a listing started while the login directory is looked up
    // makes this answer void.
    const quint64 generation = ++m_generation;
    sftp->realpath(".", this, [this, generation](const SftpError& e, const QByteArray& home) {
        if (generation == m_generation)
            load(e.ok() && !m_pathKnown ? home : pathText.value().toUtf8());
    });
}

void SessionFiles::load(const QByteArray& dirIn)
{
    m_wanted = true;
    // An empty path means the root, and "\srv\www" becomes "/srv/www".
    const QByteArray dir = RemotePath::normalised(dirIn.isEmpty() ? QByteArrayLiteral("/") : dirIn);
    pathText.set(RemotePath::display(dir));
    // Raised before the client is checked, so that a pending reply lapses even when no new request
    // goes out. That reply can then no longer clear `loading`, which is why the branch below does.
    const quint64 generation = ++m_generation;
    SftpClient* sftp = readyClient(m_session);
    if (!sftp) {
        loading.set(false);
        return;
    }
    loading.set(true);
    sftp->list(dir, this, [this, generation, dir](const SftpError& e, const QList<platform::SftpEntry>& entries) {
        if (generation != m_generation)
            return; // an answer for a directory no longer wanted
        loading.set(false);
        if (!e.ok()) {
            // The path bar keeps what failed; the listing on screen stays the
            // directory it belongs to.
            error.set(e.text());
            return;
        }
        QList<FileItem> list;
        list.reserve(entries.size());
        for (const platform::SftpEntry& entry : entries)
            list.append(FileItem::fromEntry(entry));
        FileItem::sort(list);
        // Changes only on success, so after a failure it still names the directory whose items are
        // shown, while pathText holds the one that failed.
        m_listedPath = dir;
        error.set(QString());
        items.set(std::move(list));
        emit listed(dir);
        resolveLinks(dir, generation);
    });
}

// Runs after the listing is published, so links do not delay it: realpath() finds the target,
// stat() tells whether it is a regular file. Links to anything else, and broken ones, keep the
// entry they have.
void SessionFiles::resolveLinks(const QByteArray& dir, quint64 generation)
{
    QPointer<SftpClient> sftp = readyClient(m_session);
    if (!sftp)
        return;
    for (const FileItem& item : items.value()) {
        if (!item.symlink)
            continue;
        const QByteArray name = item.rawName;
        sftp->realpath(RemotePath::join(dir, name), this, [this, sftp, generation, name](const SftpError& e,
                                                                                          const QByteArray& target) {
            if (generation != m_generation || !e.ok() || !sftp)
                return;
            sftp->stat(target, this, [this, generation, name, target](const SftpError& e, const platform::SftpAttributes& a) {
                if (generation != m_generation || !e.ok() || !a.isRegularFile())
                    return;
                // Starts from the current items, not those of the first loop: replies come one at
                // a time, and an older list would undo what earlier ones filled in.
                QList<FileItem> list = items.value();
                for (FileItem& entry : list) {
                    if (entry.rawName == name) {
                        entry.regularFile = true;
                        entry.linkTarget = target;
                    }
                }
                items.set(std::move(list));
            });
        });
    }
}

void SessionFiles::folderChanged(const QByteArray& dir)
{
    // m_listedPath is stored normalised, so `dir` is brought to the same form first. With
    // "/srv/www" on screen, a change in "/srv" does nothing.
    if (!m_listedPath.isEmpty() && RemotePath::normalised(dir) == m_listedPath)
        load(m_listedPath);
}

void SessionFiles::refresh()
{
    // After a refresh at 0 ms whose listing came at 100, a call at 200 is dropped and one at 301
    // goes through. If the listing still runs at 200, the call starts a new one. Dropped calls do
    // not restart the clock.
    if (m_lastRefresh.isValid() && m_lastRefresh.elapsed() <= kRefreshThrottleMs && !loading.value())
        return;
    m_lastRefresh.start();
    load(m_listedPath.isEmpty() ? pathText.value().toUtf8() : m_listedPath);
}

void SessionFiles::navigate(const QByteArray& name)
{
    const QByteArray base = m_listedPath.isEmpty() ? pathText.value().toUtf8() : m_listedPath;
    if (name == ".") {
        load(base);
        return;
    }
    if (name == "..") {
        load(RemotePath::parent(base));
        return;
    }
    load(RemotePath::join(base, name));
}

QByteArray SessionFiles::pathOf(const QByteArray& name) const
{
    // Joined to the directory on screen, not to pathText, which may name one that failed to load.
    return RemotePath::join(m_listedPath, name);
}

void SessionFiles::afterAction(const SftpError& e, const Done& done)
{
    // The listing is requested before `done` runs, but the items change only when its reply comes.
    if (e.ok() && !m_listedPath.isEmpty())
        load(m_listedPath);
    if (done)
        done(e);
}

void SessionFiles::createFolder(const QByteArray& name, Done done)
{
    SftpClient* sftp = readyClient(m_session);
    if (!sftp || name.isEmpty()) {
        done(sftp ? SftpError{platform::sftp::Failure, QStringLiteral("The name is empty")} : noSftp());
        return;
    }
    sftp->mkdir(pathOf(name), this, [this, done](const SftpError& e) { afterAction(e, done); });
}

void SessionFiles::createFile(const QByteArray& name, Done done)
{
    SftpClient* sftp = readyClient(m_session);
    if (!sftp || name.isEmpty()) {
        done(sftp ? SftpError{platform::sftp::Failure, QStringLiteral("The name is empty")} : noSftp());
        return;
    }
    // Exclusive: an existing file of that name is reported, never emptied.
    sftp->open(pathOf(name), platform::sftp::OpenWrite | platform::sftp::OpenCreate | platform::sftp::OpenExclusive, this,
               [this, sftp = QPointer<SftpClient>(sftp), done](const SftpError& e, const QByteArray& handle) {
                   if (!e.ok() || !sftp) {
                       afterAction(e.ok() ? noSftp() : e, done);
                       return;
                   }
                   // Nothing is written, so the new file stays empty. The action ends with the
                   // close, so `done` hears of a failed close and the new listing is requested
                   // after it.
                   sftp->closeFile(handle, this, [this, done](const SftpError& closed) { afterAction(closed, done); });
               });
}

void SessionFiles::rename(const QByteArray& from, const QByteArray& to, Done done)
{
    SftpClient* sftp = readyClient(m_session);
    if (!sftp || to.isEmpty()) {
        done(sftp ? SftpError{platform::sftp::Failure, QStringLiteral("The name is empty")} : noSftp());
        return;
    }
    sftp->rename(pathOf(from), pathOf(to), this, [this, done](const SftpError& e) { afterAction(e, done); });
}

void SessionFiles::remove(const FileItem& item, Done done)
{
    SftpClient* sftp = readyClient(m_session);
    if (!sftp) {
        done(noSftp());
        return;
    }
    if (item.isSpecial()) {
        done({platform::sftp::Failure, QStringLiteral("\".\" and \"..\" cannot be removed")});
        return;
    }
    const QByteArray path = pathOf(item.rawName);
    if (item.isFolder()) {
        sftp->list(path, this,
                   [this, path, sftp = QPointer<SftpClient>(sftp), done](const SftpError& e,
                                                                        const QList<platform::SftpEntry>& entries) {
                       const bool empty = std::all_of(entries.begin(), entries.end(), [](const platform::SftpEntry& x) {
                           return x.name == "." || x.name == "..";
                       });
                       // An empty list and one of just "." and ".." both pass as empty; one more
                       // name gives FolderNotEmpty. A failed listing falls through, and the result
                       // of rmdir() is then reported.
                       if (e.ok() && !empty) {
                           done({FolderNotEmpty, QStringLiteral("The folder is not empty")});
                           return;
                       }
                       if (!sftp) {
                           done(noSftp());
                           return;
                       }
                       sftp->rmdir(path, this, [this, done](const SftpError& r) { afterAction(r, done); });
                   });
        return;
    }
    sftp->remove(path, this, [this, done](const SftpError& e) { afterAction(e, done); });
}

void SessionFiles::setPermissions(const QByteArray& name, quint32 mode, Done done)
{
    SftpClient* sftp = readyClient(m_session);
    if (!sftp) {
        done(noSftp());
        return;
    }
    // Cuts off the file type and keeps set-uid, set-gid and sticky: 0100644 gives 0644 and 0104755
    // gives 04755.
    sftp->setAttributes(pathOf(name), platform::SftpAttributes::withPermissions(mode & 07777), this,
                        [this, done](const SftpError& e) { afterAction(e, done); });
}

} // namespace orvane::core
