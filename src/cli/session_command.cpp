// orvane-cli session: a terminal session to a stored host, headless, through
// the same session manager as the terminal page.
#include "cli/cli_command.h"
#include "cli/cli_ssh_session.h"

#include "core/logic/hosts/host_service_logic.h"
#include "core/model/record_adapters.h"
#include "core/session/session_manager.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/secret_protector.h"
#include "platform/registry/registry.h"
#include "platform/ssh/ssh_prompt_request.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace orvane::cli {

namespace {

const char* const sessionHelp =
    "usage: orvane-cli session --store DIR --host-id ID [options]\n"
    "Opens a terminal session to a stored host (its credentials and jump hosts as saved), types\n"
    "each --send line once the shell is open, waits, prints the terminal's text and closes.\n\n"
    "  --send TEXT      a line to type (Enter is added); repeatable, sent in order\n"
    "  --expect TEXT    wait until the terminal shows TEXT after the lines were sent\n"
    "                   (default: until the output has been quiet for half a second)\n"
    "  --cols N --rows N  terminal size (default 80x24)\n"
    "  --timeout S      give up after S seconds (default 30); exit status 124\n"
    "Host keys seen for the first time are recorded in the store folder's known_hosts.\n";

struct SessionOptions {
    QString store;
    QString hostId;
    QStringList send;
    QString expect;
    // These defaults pass the range check in parse(), which runs after every option.
    int cols = 80;
    int rows = 24;
    int timeoutSeconds = 30;
};

// Reads the arguments as pairs of option and value, and returns nothing with *error set at the
// first one that does not fit. A repeated option replaces its earlier value, except --send, which
// collects.
std::optional<SessionOptions> parse(const QStringList& args, QString* error)
{
    SessionOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Every option here takes a value, so a last argument standing alone is always an error,
        // whatever it is.
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        const QString value = args.at(++i);
        // Stays true for the text options; only toInt() can clear it.
        bool number = true;
        if (arg == QLatin1String("--store"))
            o.store = value;
        else if (arg == QLatin1String("--host-id"))
            o.hostId = value;
        else if (arg == QLatin1String("--send"))
            o.send << value;
        else if (arg == QLatin1String("--expect"))
            o.expect = value;
        else if (arg == QLatin1String("--cols"))
            o.cols = value.toInt(&number);
        else if (arg == QLatin1String("--rows"))
            o.rows = value.toInt(&number);
        else if (arg == QLatin1String("--timeout"))
            o.timeoutSeconds = value.toInt(&number);
        else {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        }
        // All three numbers are checked in every round, but the earlier ones have already passed,
        // so a failure belongs to the option just read and arg names it correctly. The smallest
        // terminal is 2 by 2: "--cols 1" is refused, as is "--cols abc", where toInt() clears
        // number.
        if (!number || o.cols < 2 || o.rows < 2 || o.timeoutSeconds < 1) {
            *error = QStringLiteral("%1 needs a positive number").arg(arg);
            return std::nullopt;
        }
    }
    if (o.store.isEmpty() || o.hostId.isEmpty()) {
        *error = QStringLiteral("--store and --host-id are required");
        return std::nullopt;
    }
    return o;
}

/// Hidden keyboard-interactive prompts get the saved password of the hop
/// that asks; anything else cannot be answered unattended.
void answerWithStoredPassword(const core::HostModel& target, platform::SshPromptRequest* request)
{
    const platform::SshPromptInfo& info = request->info();
    std::optional<core::HostModel> asking = target;
    // Hops count from 1 in the order of jumpHostIds, and 0 means the target. With two jump hosts,
    // hop 2 looks up index 1; a hop beyond the list, or an id no longer stored, leaves asking
    // empty and the request is declined below.
    if (info.hop > 0) {
        const QStringList hops = target.jumpHostIds.value_or(QStringList());
        asking = info.hop <= hops.size() ? core::HostServiceLogic::instance().getHostById(hops.at(info.hop - 1))
                                         : std::nullopt;
    }
    QStringList answers;
    for (const platform::SshPromptInfo::Prompt& prompt : info.prompts) {
        // One prompt that cannot be answered declines the whole request, even if earlier prompts
        // already have an answer, because the answers are sent together.
        if (prompt.echo || !asking || !asking->password) {
            request->decline();
            return;
        }
        answers.append(*asking->password);
    }
    request->answer(answers);
}

int runSession(const QStringList& args)
{
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(sessionHelp, stdout);
        return 0;
    }
    QString error;
    const std::optional<SessionOptions> o = parse(args, &error);
    if (!o) {
        std::fprintf(stderr, "orvane-cli session: %s\n", error.toUtf8().constData());
        return 2;
    }
    // The store must be open and the adapters registered before getHostById can read the host
    // record.
    core::HiveHelper::instance().initHive(o->store, platform::SecretProtector::forCurrentUser());
    core::registerRecordAdapters();
    const std::optional<core::HostModel> host = core::HostServiceLogic::instance().getHostById(o->hostId);
    if (!host) {
        std::fprintf(stderr, "orvane-cli session: there is no host %s in %s\n", o->hostId.toUtf8().constData(),
                     o->store.toUtf8().constData());
        return 2;
    }

    // The handlers are connected before open() is called, so that sessionOpened and the questions
    // that follow it find someone listening. Without a terminal page there is nobody else to
    // answer them.
    core::SessionManager& sessions = core::SessionManager::instance();
    QObject::connect(&sessions, &core::SessionManager::sessionOpened, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
        QObject::connect(s, &core::TermModel::promptRequested, [s](platform::SshPromptRequest* request) {
            answerWithStoredPassword(s->host(), request);
        });
    });
    QObject::connect(&sessions, &core::SessionManager::hostNotSaved, [](const QString& why) {
        std::fprintf(stderr, "orvane-cli session: the host's last connection was not stored: %s\n",
                     why.toUtf8().constData());
    });
    core::TermModel* session = sessions.open(*host, core::Pane::Main);
    // Set before the event loop first runs here, so the requested size is in place ahead of the
    // wait for the connection.
    session->terminal().resize(o->cols, o->rows);

    // One limit covers connecting, typing and waiting together: with the default of 30 seconds, a
    // login that takes 10 leaves 20 for the output.
    const QDeadlineTimer deadline(std::chrono::seconds(o->timeoutSeconds));
    // runUntil sleeps until an event comes: a tick wakes it for the time limit
    // and the quiet-output check.
    QTimer tick;
    // Every 50 ms, so the end of a quiet period or of the time limit is noticed about that soon.
    tick.start(50);
    // Remembers that Connecting has been seen. A session that has not started yet is also "not
    // Connecting", and without this flag the wait could end before the attempt began.
    bool attempted = false;
    runUntil([&] {
        attempted = attempted || session->status.value() == core::SessionStatus::Connecting;
        return deadline.hasExpired() || (attempted && session->status.value() != core::SessionStatus::Connecting);
    });
    // Common end of every path once the session exists. The text is read before the session is
    // closed; on failure it goes to standard error, so standard output carries only the text of a
    // successful run.
    auto finish = [&](int status) {
        std::fputs(session->terminal().bufferText().toUtf8().constData(), status == 0 ? stdout : stderr);
        std::fputc('\n', status == 0 ? stdout : stderr);
        sessions.close(session->key());
        // Sessions end (their I/O threads joined) before the application object.
        platform::Registry::instance().shutdown();
        return status;
    };
    // Any state but Connected is a failure here; the deadline tells a timeout (124) from a refused
    // or broken connection (255).
    if (session->status.value() != core::SessionStatus::Connected)
        return finish(deadline.hasExpired() ? 124 : CliSshSession::kConnectionFailed);

    // Enter is a carriage return in a terminal, not a line feed.
    for (const QString& line : o->send)
        session->terminal().sendText(line + QLatin1Char('\r'));
    // Quiet output: nothing new on the screen for half a second.
    QElapsedTimer quiet;
    // Counting starts after the lines are sent, and each change of the terminal's content starts
    // it again. If the last change comes 300 ms in, the wait ends at about 800 ms.
    quiet.start();
    QObject::connect(&session->terminal(), &platform::TerminalEmulator::contentChanged, [&quiet] { quiet.restart(); });
    runUntil([&] {
        if (deadline.hasExpired() || session->status.value() != core::SessionStatus::Connected)
            return true;
        // With --expect the quiet time plays no part: a silent terminal is waited on until the
        // text shows, the session ends or the time is up.
        if (!o->expect.isEmpty())
            return session->terminal().bufferText().contains(o->expect);
        return quiet.elapsed() >= 500;
    });
    // runUntil does not say which condition ended it, so the causes are sorted out again here, the
    // time limit first.
    if (deadline.hasExpired())
        return finish(124);
    if (session->status.value() != core::SessionStatus::Connected)
        return finish(CliSshSession::kConnectionFailed);
    return finish(0);
}

} // namespace

ORVANE_CLI_COMMAND(session, "session",
                   "session --store DIR --host-id ID [--send TEXT]... [--expect TEXT]   a terminal session to a stored host",
                   runSession)

} // namespace orvane::cli
