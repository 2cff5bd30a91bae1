// One file transfer of a terminal session, as the file browser's transfer
// panel runs it: a session with its shell, monitor probes and file browser on
// one connection, and the transfer task on the session's link.
//
//   sftp_session_bench --host H --port P --user U --key FILE --known-hosts FILE
//                      (--put LOCAL REMOTE | --get REMOTE LOCAL)
//
// Prints seconds=S, the time from the task's start to its end (the session's
// log-in is left out: a browser's session is already open), and exits 1
// when the transfer did not finish. sftp_bench.sh runs it beside
// `orvane-cli sftp` and OpenSSH's `sftp`.
#include "core/model/certificate_model.h"
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_link.h"
#include "core/session/sftp/transfer_task.h"
#include "core/session/term_model.h"
#include "platform/sftp/sftp_client.h"
#include "platform/ssh/ssh_host_key_question.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <functional>


using namespace orvane;

namespace {

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    int port = 22;
    QString user;
    QString key;
    QString knownHosts;
    bool put = false;
    QString from;
    QString to;
};

bool parse(const QStringList& args, Options* o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const auto next = [&] { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--host"))
            o->host = next();
        else if (a == QLatin1String("--port"))
            o->port = next().toInt();
        else if (a == QLatin1String("--user"))
            o->user = next();
        else if (a == QLatin1String("--key"))
            o->key = next();
        else if (a == QLatin1String("--known-hosts"))
            o->knownHosts = next();
        else if (a == QLatin1String("--put") || a == QLatin1String("--get")) {
            o->put = a == QLatin1String("--put");
            o->from = next();
            o->to = next();
        } else {
            return false;
        }
    }
    return !o->user.isEmpty() && !o->key.isEmpty() && !o->from.isEmpty() && !o->to.isEmpty();
}

bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), &o)) {
        std::fprintf(stderr, "usage: sftp_session_bench --host H --port P --user U --key FILE --known-hosts FILE "
                             "(--put LOCAL REMOTE | --get REMOTE LOCAL)\n");
        return 2;
    }
    QFile keyFile(o.key);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sftp_session_bench: cannot read %s\n", qPrintable(o.key));
        return 2;
    }
    core::CertificateModel key;
    key.id = QStringLiteral("bench-key");
    key.name = key.id;
    key.privateKey = QString::fromUtf8(keyFile.readAll());

    core::HostModel host;
    host.id = QStringLiteral("bench-host");
    host.name = host.id;
    host.ipAddress = o.host;
    host.port = o.port;
    host.username = o.user;
    host.encoding = QStringLiteral("utf-8");
    host.certificateId = key.id;
    host.useAgent = false;
    core::TermModel::Environment env;
    env.knownHostsPath = o.knownHosts;
    env.findCertificate = [key](const QString& id) -> std::optional<core::CertificateModel> {
        return id == key.id ? std::optional(key) : std::nullopt;
    };
    core::TermModel session(host, QStringLiteral("bench"), env);
    QObject::connect(&session, &core::TermModel::hostKeyQuestion,
                     [](platform::SshHostKeyQuestion* question) { question->accept(); });
    // The browser follows the session as it does beside a tab.
    core::SessionFiles::attach(&session);
    session.reConnect();
    const bool ready = runUntil(
        [&] { return session.sftp() && session.sftp()->state() == platform::SftpClient::State::Ready; }, 30000);
    if (!ready) {
        std::fprintf(stderr, "sftp_session_bench: the session's SFTP did not open\n");
        return 1;
    }

    core::TransferLink* link = core::TransferLink::of(&session);
    core::TransferTask* task =
        o.put ? core::TransferTask::replace(link, o.from, o.to.toUtf8(), 0644, &session)
              : core::TransferTask::fetch(link, o.from.toUtf8(), o.to, &session);
    QElapsedTimer timer;
    timer.start();
    task->start();
    runUntil(
        [task] {
            const core::TransferStatus s = task->status.value();
            return s == core::TransferStatus::Finished || s == core::TransferStatus::Failed
                || s == core::TransferStatus::Interrupted || s == core::TransferStatus::Cancelled;
        },
        3'600'000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (task->status.value() != core::TransferStatus::Finished) {
        std::fprintf(stderr, "sftp_session_bench: %s\n", qPrintable(task->error.value()));
        return 1;
    }
    std::printf("seconds=%.3f\n", seconds);
    return 0;
}
