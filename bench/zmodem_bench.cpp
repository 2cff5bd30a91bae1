// ZMODEM and session recording in a terminal session, measured in one run
// against a throwaway sshd (bench/zmodem_bench.sh sets it up and measures
// lrzsz talking to lrzsz beside it):
//
//  - `sz` on the host saving a file here, and `rz` on the host taking a
//    file from here, each timed from the command to the end of the transfer;
//  - `cat` of a large text file in the session with recording off and on,
//    timed until the line after it shows;
//  - the same text fed to a terminal emulator here, in 32 KiB chunks, with
//    and without a recorder on the way (the recorder's own cost, without
//    the connection's noise), alternated over the rounds.
//
//   zmodem_bench --port P --user U --password-file F --remote-dir D
//                --local-dir L --file NAME --text TEXTFILE [--rounds N]
//
// Received files go to L/in (emptied after each round); rz gets L/out/NAME
// and saves it in D/in.
#include "core/logic/term/term_recorder.h"
#include "core/session/session_zmodem.h"
#include "core/session/term_model.h"
#include "platform/paths/standard_dirs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvane;

namespace {

bool spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The loop sleeps until something happens, as the program's does (a
    // time limit on processEvents would make it spin on this thread).
    QTimer tick;
    tick.start(2);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The first occurrence counts. An option that is absent, or stands last with no value after it,
// gives the fallback.
QString argument(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Looks at the last screenful only, so a poll costs the same however long the scroll-back has
// grown. Text that has already scrolled off the screen is not found.
bool screenShows(platform::TerminalEmulator& terminal, const QString& text)
{
    // A buffer shorter than the screen starts at row 0: 10 lines on 40 rows would otherwise begin
    // at -30.
    for (qint64 row = std::max<qint64>(0, terminal.lineCount() - terminal.rows()); row < terminal.lineCount(); ++row) {
        if (terminal.lineText(row).contains(text))
            return true;
    }
    return false;
}

// Takes a copy, so the caller's round order survives the sort. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QFile passwordFile(argument(args, QStringLiteral("--password-file")));
    if (!passwordFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zmodem_bench: no password file\n");
        return 1;
    }
    const QString password = QString::fromUtf8(passwordFile.readAll()).trimmed();
    const QString remoteDir = argument(args, QStringLiteral("--remote-dir"));
    const QString localDir = argument(args, QStringLiteral("--local-dir"));
    const QString file = argument(args, QStringLiteral("--file"));
    const QString text = argument(args, QStringLiteral("--text"));
    const int rounds = argument(args, QStringLiteral("--rounds"), QStringLiteral("3")).toInt();
    QTemporaryDir work;
    platform::StandardDirs::overrideDocumentsDir(work.path());

    core::HostModel host;
    host.id = QStringLiteral("bench");
    host.name = QStringLiteral("bench");
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.port = argument(args, QStringLiteral("--port")).toInt();
    host.username = argument(args, QStringLiteral("--user"));
    host.password = password;
    host.encoding = QStringLiteral("utf-8");
    core::TermModel::Environment env;
    env.knownHostsPath = work.filePath(QStringLiteral("known_hosts"));
    core::TermModel model(host, QStringLiteral("bench"), env);
    QObject::connect(&model, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    QObject::connect(&model, &core::TermModel::promptRequested, [&](platform::SshPromptRequest* r) {
        r->answer(QStringList(r->info().prompts.size(), password));
    });
    core::SessionZmodem* zmodem = core::SessionZmodem::attach(&model);
    QObject::connect(zmodem, &core::SessionZmodem::folderWanted, [&](core::ZmodemQuestion* q) { q->choose({localDir + QStringLiteral("/in")}); });
    QObject::connect(zmodem, &core::SessionZmodem::filesWanted,
                     [&](core::ZmodemQuestion* q) { q->choose({localDir + QStringLiteral("/out/") + file}); });
    std::optional<platform::ZmodemOutcome> outcome;
    QObject::connect(zmodem, &core::SessionZmodem::finished, [&](platform::ZmodemOutcome o, const QString&) { outcome = o; });
    model.reConnect();
    if (!spin([&] { return model.status.value() == core::SessionStatus::Connected && model.zmodem(); }, 30000)) {
        std::fprintf(stderr, "zmodem_bench: could not connect\n");
        return 1;
    }
    spin([] { return false; }, 1000);  // the first prompt and the probes settle

    auto transfer = [&](const QString& command) {
        outcome.reset();
        QElapsedTimer timer;
        timer.start();
        model.terminal().sendText(QStringLiteral("cd %1 && %2\r").arg(core::TermModel::shellQuote(remoteDir), command));
        if (!spin([&] { return outcome.has_value(); }, 600000) || *outcome != platform::ZmodemOutcome::Completed) {
            std::fprintf(stderr, "zmodem_bench: %s failed; the screen shows:\n%s\n", qPrintable(command),
                         qPrintable(model.terminal().bufferText().right(2000)));
            std::exit(1);
        }
        return timer.nsecsElapsed() / 1e9;
    };
    int marker = 0;
    auto catText = [&](bool record) {
        if (record)
            model.startTermLog();
        const QString sentinel = QStringLiteral("END-%1").arg(++marker * 1000 + 7);
        QElapsedTimer timer;
        timer.start();
        model.terminal().sendText(QStringLiteral("cat %1; echo END-$((%2*1000+7))\r")
                                      .arg(core::TermModel::shellQuote(text))
                                      .arg(marker));
        if (!spin([&] { return screenShows(model.terminal(), sentinel); }, 120000)) {
            std::fprintf(stderr, "zmodem_bench: cat did not end (transfer active: %d); the screen shows:\n%s\n",
                         int(model.zmodem() && model.zmodem()->active()), qPrintable(model.terminal().bufferText().right(3000)));
            std::exit(1);
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (record)
            model.stopTermLog();
        return seconds;
    };

    QFile textFile(text);
    const QByteArray textBytes = textFile.open(QIODevice::ReadOnly) ? textFile.readAll() : QByteArray();
    auto feed = [&](bool record) {
        platform::TerminalEmulator emulator(40, 120);
        core::TermRecorder recorder(QStringLiteral("20240101000000-bench"));
        QString error;
        if (record && !recorder.start(&error))
            std::fprintf(stderr, "zmodem_bench: no log file: %s\n", qPrintable(error));
        QElapsedTimer timer;
        timer.start();
        constexpr qsizetype chunk = 32 * 1024;
        for (qsizetype at = 0; at < textBytes.size(); at += chunk) {
            const qsizetype length = std::min(chunk, textBytes.size() - at);
            emulator.write(textBytes.constData() + at, std::size_t(length));
            if (record)
                recorder.write(textBytes.constData() + at, length);
        }
        recorder.stop();
        const double seconds = timer.nsecsElapsed() / 1e9;
        QFile::remove(recorder.path());
        QFile::remove(recorder.castPath());
        return seconds;
    };

    std::vector<double> receive, send, plain, recorded, fed, fedRecorded;
    for (int round = 0; round < rounds; ++round) {
        receive.push_back(transfer(QStringLiteral("sz -q ") + core::TermModel::shellQuote(file)));
        QFile::remove(localDir + QStringLiteral("/in/") + file);
        send.push_back(transfer(QStringLiteral("mkdir -p in && cd in && rz -q -y")));
        // Alternated, so neither measure always runs on a warmer cache.
        if (round % 2 == 0) {
            plain.push_back(catText(false));
            recorded.push_back(catText(true));
        } else {
            recorded.push_back(catText(true));
            plain.push_back(catText(false));
        }
        if (round % 2 == 0) {
            fed.push_back(feed(false));
            fedRecorded.push_back(feed(true));
        } else {
            fedRecorded.push_back(feed(true));
            fed.push_back(feed(false));
        }
        std::printf("round %d: sz %.3f s, rz %.3f s, cat %.3f s, cat recorded %.3f s, fed %.3f s, fed recorded %.3f s\n",
                    round + 1, receive.back(), send.back(), plain.back(), recorded.back(), fed.back(), fedRecorded.back());
        std::fflush(stdout);
    }
    std::printf("orvane_sz_seconds=%.3f\norvane_rz_seconds=%.3f\ncat_seconds=%.3f\ncat_recorded_seconds=%.3f\n"
                "fed_seconds=%.3f\nfed_recorded_seconds=%.3f\n",
                median(receive), median(send), median(plain), median(recorded), median(fed), median(fedRecorded));
    model.close();
    return 0;
}
