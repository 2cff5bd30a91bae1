/*
 * Runs an endless loop in a copy of dash whose file name is the awkward one, as the SSH test user,
 * so the kernel reports that name for the process; the destructor kills it.
 */
#include "support/busy_process.h"

#include "support/ssh_peer.h"

#include <QFile>

namespace orvane::test {

BusyProcess::BusyProcess()
{
    // The folder must be reachable for the test user.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther);
    const QString program = m_dir.filePath(name());
    QFile::copy(QStringLiteral("/usr/bin/dash"), program);
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-u"), SshTestUser::get().name});
    id.waitForFinished();
    const QString uid = QString::fromLatin1(id.readAllStandardOutput()).trimmed();
    // setpriv changes the ids and then execs the program in its own place, so pid() is the pid of
    // the loop itself.
    m_process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + uid, QStringLiteral("--regid=") + uid,
                                                QStringLiteral("--clear-groups"), program, QStringLiteral("-c"),
                                                QStringLiteral("while :; do :; done")});
    m_process.waitForStarted();
}

BusyProcess::~BusyProcess()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace orvane::test
