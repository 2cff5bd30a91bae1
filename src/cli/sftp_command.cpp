// orvane-cli sftp: copy a file or a folder to or from a host, or list a folder,
// on the same transfer code as the file browser.
#include "cli/cli_command.h"
#include "cli/cli_connect_arguments.h"
#include "cli/cli_ssh_session.h"

#include "core/common/util/host_text.h"
#include "platform/sftp/sftp_client.h"
#include "core/session/sftp/file_item.h"
#include "core/session/sftp/transfer_link.h"
#include "core/session/sftp/transfer_task.h"
#include "platform/sftp/sftp_transfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::cli {

using namespace orvane::platform;

namespace {

// Divides by 1024 until the value drops below it or TiB is reached, so larger sizes stay in TiB.
// Whole bytes get no decimals: 1023 gives "1023 B", 1536 gives "1.5 KiB".
QString humanBytes(double bytes)
{
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(bytes, 0, 'f', unit == 0 ? 0 : 1).arg(QLatin1String(units[unit]));
}

// "\r 42.0%  420.0 MiB / 1.0 GiB  612.3 MB/s", rewritten in place.
void printProgress(qint64 done, qint64 total, qint64 elapsedMs)
{
    // The average since the start, in decimal megabytes, unlike the binary units of the sizes:
    // 50,000,000 bytes in 2000 ms give 25.0 MB/s. No elapsed time gives 0 instead of a division by
    // zero.
    const double rate = elapsedMs > 0 ? double(done) / 1e6 / (double(elapsedMs) / 1000.0) : 0.0;
    // A total of zero or less has no percentage; a negative one also shows "?" as its size.
    const QString percent = total > 0 ? QStringLiteral("%1%").arg(100.0 * double(done) / double(total), 5, 'f', 1)
                                      : QStringLiteral("  ?  ");
    // The spaces at the end cover what a slightly longer previous line left behind.
    const QString line = QStringLiteral("\r%1  %2 / %3  %4 MB/s   ")
                             .arg(percent, humanBytes(double(done)), total >= 0 ? humanBytes(double(total)) : QStringLiteral("?"))
                             .arg(rate, 0, 'f', 1);
    std::fputs(line.toUtf8().constData(), stderr);
}

// The mask keeps the permission, set-id and sticky bits and drops the file type: 0100755 becomes
// 0755. A file that cannot be examined gets 0644.
quint32 localMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint32(st.st_mode) & 07777 : 0644;
}

// "/var/log/a.txt" gives "a.txt". Without a slash lastIndexOf returns -1, so the copy starts at 0
// and the whole name comes back; a path ending in a slash gives an empty name.
QByteArray baseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Lists a remote directory as "ls -l" would, in name order; a path that is
// not a directory is listed as its one row, as ls does.
int listDirectory(SftpClient* sftp, const QByteArray& path)
{
    std::optional<SftpError> result;
    QList<SftpEntry> entries;
    bool statted = false;
    sftp->stat(path, nullptr, [&](const SftpError& error, const SftpAttributes& attributes) {
        statted = true;
        if (error.ok() && !attributes.isDirectory()) {
            entries = {SftpEntry{path, {}, attributes}};
            result = error;
        } else if (!error.ok()) {
            result = error;
        }
    });
    runUntil([&] { return statted; });
    if (!result) {
        sftp->list(path, nullptr, [&](const SftpError& error, const QList<SftpEntry>& list) {
            entries = list;
            result = error;
        });
    }
    runUntil([&] { return result.has_value(); });
    if (!result->ok()) {
        std::fprintf(stderr, "orvane-cli sftp: %s: %s\n", core::printableHostBytes(path).constData(),
                     core::printableHostText(result->text()).toUtf8().constData());
        return 1;
    }
    std::sort(entries.begin(), entries.end(), [](const SftpEntry& a, const SftpEntry& b) { return a.name < b.name; });
    QByteArray out;
    for (const SftpEntry& entry : std::as_const(entries)) {
        if (entry.name == "." || entry.name == "..")
            continue;
        // The server's own "ls -l" line when it sends one. Names are the
        // host's: a control character is shown escaped, never obeyed (an ESC
        // would clear the screen, a newline forge a row).
        if (!entry.longName.isEmpty()) {
            out += core::printableHostBytes(entry.longName);
        } else {
            const core::FileItem item = core::FileItem::fromEntry(entry);
            out += QStringLiteral("%1 %2 %3 ")
                       .arg(core::FileItem::formatPermissions(item.permissions), QString::number(item.size).rightJustified(12),
                            item.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                       .toUtf8()
                + core::printableHostBytes(entry.name);
        }
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

int runSftp(const QStringList& argsIn)
{
    const char* usage = "usage: orvane-cli sftp get [-r] [--resume] [connection options] REMOTE LOCAL\n"
                        "       orvane-cli sftp put [-r] [--resume] [connection options] LOCAL REMOTE\n"
                        "       orvane-cli sftp ls [connection options] REMOTE\n";
    if (CliConnectArguments::wantsHelp(argsIn)) {
        std::printf("%s\nCopies a file from (get) or to (put) the host, or with -r a folder (it\n"
                    "travels as a tar archive and lands inside the target folder). A folder as\n"
                    "the target receives a file under its own name. A file arrives under a\n"
                    "temporary name and takes its final name when complete. --resume continues\n"
                    "what an earlier, interrupted run left while the source still has the size\n"
                    "and modification time it had then and the last 64 KiB before the offset\n"
                    "are equal on both sides; else it starts over. ls lists a folder.\n\n%s",
                    usage, CliConnectArguments::help());
        return 0;
    }
    QStringList args = argsIn;
    const bool recursive = args.removeAll(QStringLiteral("-r")) > 0;
    const bool resume = args.removeAll(QStringLiteral("--resume")) > 0;
    const CliConnectArguments parsed = CliConnectArguments::parse(args);
    const QStringList& words = parsed.positional;
    const QString verb = words.value(0);
    const bool list = verb == QLatin1String("ls");
    if (!parsed.ok() || (list && words.size() != 2) || (!list && words.size() != 3)
        || (verb != QLatin1String("get") && verb != QLatin1String("put") && !list)) {
        std::fprintf(stderr, "orvane-cli sftp: %s\n%s",
                     parsed.ok() ? "get, put or ls, then the paths" : parsed.error.toUtf8().constData(), usage);
        return 2;
    }
    const bool get = verb == QLatin1String("get");
    CliSshSession session(parsed.options);
    if (!session.connect())
        return CliSshSession::kConnectionFailed;
    SftpClient* sftp = session.client().openSftp();
    runUntil([&] { return sftp->state() != SftpClient::State::Opening; });
    if (sftp->state() != SftpClient::State::Ready) {
        std::fprintf(stderr, "orvane-cli sftp: %s\n", core::printableHostText(sftp->errorString()).toUtf8().constData());
        return 1;
    }
    if (list)
        return listDirectory(sftp, words.at(1).toUtf8());

    const QByteArray remote = (get ? words.at(1) : words.at(2)).toUtf8();
    const QString local = get ? words.at(2) : words.at(1);
    // Whether the remote path is a folder decides where a file goes.
    std::optional<SftpAttributes> remoteAttributes;
    bool statted = false;
    sftp->stat(remote, nullptr, [&](const SftpError& error, const SftpAttributes& attributes) {
        if (error.ok())
            remoteAttributes = attributes;
        statted = true;
    });
    runUntil([&] { return statted; });
    const bool remoteIsFolder = remoteAttributes && remoteAttributes->isDirectory();

    core::TransferLink* link = core::TransferLink::fixed(&session.client(), sftp, sftp);
    core::TransferTask* task = nullptr;
    if (recursive) {
        if (get ? !remoteIsFolder : !QFileInfo(local).isDir()) {
            std::fprintf(stderr, "orvane-cli sftp: -r copies a folder; %s is not one\n",
                         get ? remote.constData() : local.toUtf8().constData());
            return 2;
        }
        if (get) {
            QDir().mkpath(local);
            task = core::TransferTask::download(link, remote, true, local, link);
        } else {
            task = core::TransferTask::upload(link, local, remote, link);
        }
    } else if (get) {
        const QString target = QFileInfo(local).isDir() ? QDir(local).filePath(QString::fromUtf8(baseName(remote))) : local;
        task = core::TransferTask::fetch(link, remote, target, link);
    } else {
        const QFileInfo source(local);
        const QByteArray target = remoteIsFolder ? remote + '/' + QFile::encodeName(source.fileName()) : remote;
        task = core::TransferTask::replace(link, local, target, localMode(local), link);
    }
    task->setResumable(resume);

    const bool showProgress = ::isatty(STDERR_FILENO) != 0;
    QElapsedTimer timer;
    timer.start();
    if (showProgress) {
        QObject::connect(&task->transferred, &platform::ObservableBase::changed, task, [&timer, task] {
            printProgress(task->transferred.value(), task->fileSize.value(), timer.elapsed());
        });
    }
    task->start();
    const auto ended = [task] {
        const core::TransferStatus s = task->status.value();
        return s == core::TransferStatus::Finished || s == core::TransferStatus::Failed
            || s == core::TransferStatus::Interrupted || s == core::TransferStatus::Cancelled;
    };
    runUntil(ended);
    if (showProgress)
        std::fputs("\n", stderr);
    if (task->status.value() != core::TransferStatus::Finished) {
        std::fprintf(stderr, "orvane-cli sftp: %s\n", core::printableHostText(task->error.value()).toUtf8().constData());
        return 1;
    }
    for (const QString& skipped : task->skipped())
        std::fprintf(stderr, "orvane-cli sftp: left out %s\n", core::printableHostText(skipped).toUtf8().constData());
    return 0;
}

} // namespace

ORVANE_CLI_COMMAND(sftp, "sftp", "sftp get|put [-r] [--resume] [connection options] SOURCE TARGET, sftp ls REMOTE   copy or list over SFTP", runSftp)

} // namespace orvane::cli
