// orvane-cli sftp: copy one file to or from a host over SFTP.
#include "cli/cli_command.h"
#include "cli/cli_connect_arguments.h"
#include "cli/cli_ssh_session.h"

#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_transfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace orvane::cli {

using namespace orvane::platform;

namespace {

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
    const double rate = elapsedMs > 0 ? double(done) / 1e6 / (double(elapsedMs) / 1000.0) : 0.0;
    const QString percent = total > 0 ? QStringLiteral("%1%").arg(100.0 * double(done) / double(total), 5, 'f', 1)
                                      : QStringLiteral("  ?  ");
    const QString line = QStringLiteral("\r%1  %2 / %3  %4 MB/s   ")
                             .arg(percent, humanBytes(double(done)), total >= 0 ? humanBytes(double(total)) : QStringLiteral("?"))
                             .arg(rate, 0, 'f', 1);
    std::fputs(line.toUtf8().constData(), stderr);
}

QByteArray baseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

int runSftp(const QStringList& args)
{
    const char* usage = "usage: orvane-cli sftp get [connection options] REMOTE LOCAL\n"
                        "       orvane-cli sftp put [connection options] LOCAL REMOTE\n";
    if (CliConnectArguments::wantsHelp(args)) {
        std::printf("%s\nCopies one file from (get) or to (put) the host. A folder as the target\n"
                    "receives the file under its own name.\n\n%s", usage, CliConnectArguments::help());
        return 0;
    }
    const CliConnectArguments parsed = CliConnectArguments::parse(args);
    const QStringList& words = parsed.positional;
    if (!parsed.ok() || words.size() != 3 || (words.first() != QLatin1String("get") && words.first() != QLatin1String("put"))) {
        std::fprintf(stderr, "orvane-cli sftp: %s\n%s", parsed.ok() ? "get or put, a source and a target" : parsed.error.toUtf8().constData(), usage);
        return 2;
    }
    const bool get = words.first() == QLatin1String("get");
    CliSshSession session(parsed.options);
    if (!session.connect())
        return CliSshSession::kConnectionFailed;
    SftpClient* sftp = session.client().openSftp();
    runUntil([&] { return sftp->state() != SftpClient::State::Opening; });
    if (sftp->state() != SftpClient::State::Ready) {
        std::fprintf(stderr, "orvane-cli sftp: %s\n", sftp->errorString().toUtf8().constData());
        return 1;
    }

    SftpTransferPlan plan;
    plan.direction = get ? SftpTransferPlan::Direction::Download : SftpTransferPlan::Direction::Upload;
    plan.remotePath = (get ? words.at(1) : words.at(2)).toUtf8();
    plan.localPath = get ? words.at(2) : words.at(1);
    if (get && QFileInfo(plan.localPath).isDir()) {
        plan.localPath = QDir(plan.localPath).filePath(QString::fromUtf8(baseName(plan.remotePath)));
    } else if (!get) {
        // A folder on the host as the target takes the file under its own name.
        std::optional<bool> isFolder;
        sftp->stat(plan.remotePath, nullptr, [&](const SftpError& error, const SftpAttributes& attributes) {
            isFolder = error.ok() && attributes.isDirectory();
        });
        runUntil([&] { return isFolder.has_value(); });
        if (*isFolder)
            plan.remotePath += '/' + QFileInfo(plan.localPath).fileName().toUtf8();
    }

    const bool showProgress = ::isatty(STDERR_FILENO) != 0;
    QElapsedTimer timer;
    timer.start();
    SftpTransfer* transfer = sftp->transfer(plan);
    if (showProgress) {
        QObject::connect(transfer, &SftpTransfer::progress, transfer,
                         [&timer](qint64 done, qint64 total) { printProgress(done, total, timer.elapsed()); });
    }
    runUntil([&] { return transfer->isFinished(); });
    if (showProgress)
        std::fputs("\n", stderr);
    if (!transfer->error().ok()) {
        std::fprintf(stderr, "orvane-cli sftp: %s\n", transfer->error().text().toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

ORVANE_CLI_COMMAND(sftp, "sftp", "sftp get|put [connection options] SOURCE TARGET   copy a file over SFTP", runSftp)

} // namespace orvane::cli
